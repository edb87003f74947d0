// The plain-text report: a list of lines and the small helpers that compose
// them. Nothing here knows the window; the editor fills in the texts.
#pragma once

#include <string>
#include <vector>

namespace zu10 {

// "YES" for any check state other than 0, "NO" for 0.
std::string chk2str(int state);

// The open report: lines are added one by one and saved as a whole, in
// Windows-1252 with CR LF ends, replacing a file of the same name.
class ReportWriter {
 public:
  void Line(const std::string& text = {}) { lines_.push_back(text); }
  void Blank(int count = 1) {
    for (int i = 0; i < count; ++i) Line();
  }
  // indent and text, then indent and a line of c as long as text (in characters).
  void Underlined(const std::string& indent, const std::string& text, char c);
  // A line of c, text and the same line of c again.
  void Banner(const std::string& text, char c);

  const std::vector<std::string>& lines() const { return lines_; }
  // The file's bytes. A character that Windows-1252 has no byte for is
  // written as "?", so the report is always complete.
  std::string Bytes() const;
  // Writes the file (see ReplaceFile); throws ZuError when it cannot.
  void Save(const std::string& path) const;

 private:
  std::vector<std::string> lines_;
};

// The indent of headings and labels inside a section, and of values below them.
inline const std::string kIndent(6, ' ');
inline const std::string kValueIndent(10, ' ');

// label followed by blanks up to width characters (the column the value starts in).
std::string Field(const std::string& label, size_t width);
// A row of count copies of c.
std::string Rule(char c, size_t count);

// The texts of one pager call as the window shows them.
struct CallTexts {
  std::string ric, func, type, baud;
};
// "          To:      RIC-Func (Type) @ Baud Baud".
std::string CallLine(const CallTexts& call);
// "          Send:    'message'".
std::string SendLine(const std::string& message);
// "          Repeat:  count @ time spacing", or the count alone when its code is 0.
std::string RepeatLine(const std::string& count, int countCode, const std::string& time);
// "          Label:   value" with the label padded to the value column.
std::string ValueLine(const std::string& label, const std::string& value);

}  // namespace zu10
