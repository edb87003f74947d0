// The Help page's rich text as plain lines, for a read-only text box.
#include <cctype>
#include <cstdlib>
#include <string>

#include "win32/HtmlText.h"

namespace zu10 {

namespace {

// UTF-8 of a code point.
std::string Utf8Of(unsigned long c) {
  // Encodes the code point in one to four bytes by its range; 0xE9 (below 0x800) gives
  // 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Tags are compared in lower case, so <BR>, <Br> and <br> match; each byte goes through unsigned
// char before tolower.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string HtmlAsText(const std::string& html) {
  std::string out;
  bool space = false;  // white space waiting to be written as one blank
  // Drops trailing blanks and any pending space, then tops up the newlines already at the end to
  // the count asked for. A <p> right after a <br> thus gives one blank line, not two, and nothing
  // is added at the start of the output.
  auto newline = [&](int lines) {
    space = false;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.empty()) return;
    int have = 0;
    for (auto it = out.rbegin(); it != out.rend() && *it == '\n'; ++it) ++have;
    for (; have < lines; ++have) out += '\n';
  };
  // A pending space becomes one blank only between words on a line, never at a line's start or the
  // output's start.
  auto text = [&](const std::string& s) {
    if (space && !out.empty() && out.back() != '\n') out += ' ';
    space = false;
    out += s;
  };
  bool skip = false;  // inside <head>, <style> or <script>
  for (size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      const size_t end = html.find('>', i);
      // A '<' with no '>' after it ends the conversion, and the rest of the input is dropped.
      if (end == std::string::npos) break;
      std::string tag = Lower(html.substr(i + 1, end - i - 1));
      i = end + 1;
      const bool closing = !tag.empty() && tag[0] == '/';
      if (closing) tag.erase(0, 1);
      // The name ends at the first blank or '/', so "br/" gives "br" and "p class=x" gives "p".
      const std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
      if (name == "head" || name == "style" || name == "script") {
        // A single flag, not a depth: any closing head, style or script tag ends the skipping.
        skip = !closing;
        continue;
      }
      if (skip) continue;
      if (name == "br") {
        newline(1);
      } else if (name == "p" || name == "div" || name == "table" || name == "ul" || name == "ol" ||
                 (name.size() == 2 && name[0] == 'h' &&
                  std::isdigit(static_cast<unsigned char>(name[1])))) {
        // Opening and closing tags alike ask for two newlines, which merge, so a block stands
        // between blank lines.
        newline(2);
      } else if (name == "tr") {
        newline(1);
      } else if (name == "td" || name == "th") {
        // Each cell starts with a tab; its closing tag adds nothing.
        if (!closing) text("\t");
      } else if (name == "li") {
        if (!closing) {
          newline(1);
          text("\xE2\x80\xA2 ");  // a bullet
        }
      }
      continue;
    }
    ++i;
    if (skip) continue;
    if (c == '&') {
      const size_t semi = html.find(';', i);
      // Only a name of up to eight characters before the ';' counts; e.g. "&#x41;" has name
      // "#x41", read in base 16 as 65, giving "A".
      if (semi != std::string::npos && semi - i <= 8) {
        const std::string name = html.substr(i, semi - i);
        std::string s;
        if (name == "amp")
          s = "&";
        else if (name == "lt")
          s = "<";
        else if (name == "gt")
          s = ">";
        else if (name == "quot")
          s = "\"";
        else if (name == "apos")
          s = "'";
        else if (name == "nbsp")
          s = " ";
        else if (!name.empty() && name[0] == '#')
          s = Utf8Of(std::strtoul(
              name.c_str() + (name.size() > 1 && (name[1] == 'x' || name[1] == 'X') ? 2 : 1),
              nullptr, name.size() > 1 && (name[1] == 'x' || name[1] == 'X') ? 16 : 10));
        // An unknown name leaves s empty; then only the '&' is written and the name is read again
        // as ordinary text.
        if (!s.empty()) {
          text(s);
          i = semi + 1;
          continue;
        }
      }
      text("&");
      continue;
    }
    // Only a flag is set, so a run of white space of any length becomes one blank.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space = true;
      continue;
    }
    text(std::string(1, c));
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace zu10
