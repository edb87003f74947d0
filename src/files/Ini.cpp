#include "files/Ini.h"

#include <algorithm>

#include "errors/ErrorReporter.h"
#include "files/TextFile.h"

namespace zu10 {

namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t";
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  size_t close = line.find(']');
  return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a "key=value" line; comments and other lines give nothing.
std::optional<KeyLine> SplitKey(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

void Refuse(std::string_view what, std::string_view text, std::string_view forbidden) {
  if (text.find_first_of(forbidden) != std::string_view::npos)
    throw ZuError(kErrInvalid, std::string(what) + " \"" + std::string(text) +
                                   "\" holds a character that an INI file cannot carry there");
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A byte-order mark is not part of the first line; it is written back once.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) {
    ini.bom_ = true;
    text.remove_prefix(kBom.size());
  }
  // CR LF, LF and a lone CR each end a line, so no line holds a line end.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      ini.lines_.emplace_back(text.substr(start));
      break;
    }
    ini.lines_.emplace_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return ini;
}

IniFile IniFile::Load(const std::string& path) {
  return Parse(ReadWholeFile(path, kMaxFile));
}

std::string IniFile::Serialise() const {
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  for (const auto& line : lines_) out += line + "\r\n";
  return out;
}

void IniFile::Save(const std::string& path) const {
  ReplaceFile(path, Serialise());
}

size_t IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i]);
    if (name && SameName(*name, section)) return i;
  }
  return lines_.size();
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && !HeaderName(lines_[i])) ++i;
  return i;
}

bool IniFile::HasSection(std::string_view section) const {
  return FindSection(section) < lines_.size();
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    auto kv = SplitKey(lines_[i]);
    if (kv && SameName(kv->key, key)) return std::string(kv->value.substr(0, kMaxValue));
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Refuse("The section name", section, "]\r\n");
  Refuse("The key", key, "=\r\n");
  // A value is named as the value of its key, the line end as what it is.
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    std::string text = "The value of \"";
    text.append(key).append("\" holds a line end, which an INI file cannot carry in a value");
    throw ZuError(kErrInvalid, text);
  }
  if (Trim(section).empty() || Trim(key).empty())
    throw ZuError(kErrInvalid, "An INI section or key needs a name");
  std::string entry = std::string(key) + "=" + std::string(value);

  size_t header = FindSection(section);
  if (header == lines_.size()) {
    std::string headerLine = "[";
    headerLine.append(section).append("]");
    lines_.push_back(std::move(headerLine));
    lines_.push_back(entry);
    return;
  }
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    auto kv = SplitKey(lines_[i]);
    if (kv && SameName(kv->key, key)) {
      lines_[i] = std::string(kv->key) + "=" + std::string(value);
      return;
    }
  }
  // After the section's last line that is not blank, so that a blank line
  // between sections stays between them.
  size_t at = end;
  while (at > header + 1 && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}

}  // namespace zu10
