/*
 * Reads an INI-style settings file once, at construction, into a map keyed by section and key, and
 * answers lookups from that map; saving does nothing. Each value passes through
 * UnescapeSettingValue, which undoes the store's quoting and backslash escapes over UTF-8 text and
 * drops values of other types. WindowSettingsPath picks the file from XDG_CONFIG_HOME or the home
 * folder. On Windows it gives an empty path, which the constructor treats as no settings.
 */
#include "cli/WindowSettings.h"

#include <fstream>

#include "codec/Cp1252.h"
#include "ports/Clock.h"
#include "ports/SystemText.h"

namespace zu10::cli {

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> UnescapeSettingValue(const std::string& raw) {
  std::string text = Trim(raw);
  if (text.rfind("@@", 0) == 0) {
    text.erase(0, 1);
  } else if (!text.empty() && text[0] == '@') {
    return std::nullopt;
  }
  std::u32string out;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // A backslash as the last character is kept as a plain byte. A run of plain bytes stops at a
    // quote or backslash so each is handled on its own. If the run is not valid UTF-8 the whole
    // value is dropped.
    if (c != '\\' || i + 1 == text.size()) {
      // Plain bytes are UTF-8; collect them whole below.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"' && text[end] != '\\') ++end;
      auto decoded = DecodeUtf8(text.substr(i, end - i));
      if (!decoded) return std::nullopt;
      out += *decoded;
      // end - 1 because the loop's ++i then lands on end.
      i = end - 1;
      continue;
    }
    const char e = text[++i];
    switch (e) {
      case 'a': out += U'\a'; break;
      case 'b': out += U'\b'; break;
      case 'f': out += U'\f'; break;
      case 'n': out += U'\n'; break;
      case 'r': out += U'\r'; break;
      case 't': out += U'\t'; break;
      case 'v': out += U'\v'; break;
      case 'x': {
        char32_t cp = 0;
        int digits = 0;
        // At most four hex digits are read, so "\x41z" gives U+0041 then z; "\x" with no digit
        // adds code point 0.
        while (digits < 4 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
          cp = cp * 16 + static_cast<char32_t>(HexDigit(text[++i]));
          ++digits;
        }
        out += cp;
        break;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        char32_t cp = static_cast<char32_t>(e - '0');
        // Octal takes at most three digits in all, so "\101" gives 65 and "\1018" gives 65
        // followed by a plain 8.
        for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' &&
                             text[i + 1] <= '7';
             ++digits)
          cp = cp * 8 + static_cast<char32_t>(text[++i] - '0');
        out += cp;
        break;
      }
      default:  // \" \' \? \\ and anything else stand for themselves
        out += static_cast<char32_t>(static_cast<unsigned char>(e));
        break;
    }
  }
  return EncodeUtf8(out);
}

WindowSettings::WindowSettings(const std::string& path) {
  if (path.empty()) return;
  std::ifstream in(NativePath(path), std::ios::binary);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    // Blank lines and lines starting with ; or # are skipped, as is any line other than a section
    // header that has no '='.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // A later duplicate key in the same section overwrites the earlier one; a value that cannot be
    // unescaped leaves any earlier value in place.
    if (auto value = UnescapeSettingValue(line.substr(eq + 1)))
      values_[{section, Trim(line.substr(0, eq))}] = *value;
  }
}

std::string WindowSettings::GetSetting(const std::string&, const std::string& section,
                                       const std::string& key, const std::string& dflt) {
  auto it = values_.find({section, key});
  return it == values_.end() ? dflt : it->second;
}

std::string WindowSettingsPath() {
#ifdef _WIN32
  return {};  // the window keeps its settings in the registry there
#else
  std::string config;
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the home folder's .config
  // is used.
  if (std::string x = EnvironmentValue("XDG_CONFIG_HOME"); !x.empty() && x[0] == '/') {
    config = x;
  } else if (std::string home = HomeFolder(); !home.empty()) {
    config = home + "/.config";
  } else {
    return {};
  }
  return config + "/ZU10-Zez/ZU10-Zez.conf";
#endif
}

}  // namespace zu10::cli
