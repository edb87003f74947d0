/*
 * Implements the report's line helpers and its output. Labels are padded by their length in
 * characters as Utf8Length counts them. Bytes turns the stored UTF-8 lines into Windows-1252 text
 * with CR LF ends, and Save writes that text.
 */
#include "report/ReportWriter.h"

#include "codec/Cp1252.h"
#include "files/TextFile.h"

namespace zu10 {

namespace {
// Labels below a heading start at column 10; their values at column 19.
constexpr size_t kValueColumn = 19;
}  // namespace

std::string chk2str(int state) {
  return state != 0 ? "YES" : "NO";
}

std::string Rule(char c, size_t count) {
  return std::string(count, c);
}

std::string Field(const std::string& label, size_t width) {
  size_t length = Utf8Length(label);
  // With a width of 24, "  Firmware:" is 11 characters long and gets 13 blanks.
  return length >= width ? label : label + std::string(width - length, ' ');
}

void ReportWriter::Underlined(const std::string& indent, const std::string& text, char c) {
  Line(indent + text);
  // The rule matches the text alone, without the indent.
  Line(indent + Rule(c, Utf8Length(text)));
}

void ReportWriter::Banner(const std::string& text, char c) {
  Line(Rule(c, Utf8Length(text)));
  Underlined("", text, c);
}

std::string ValueLine(const std::string& label, const std::string& value) {
  return Field(kValueIndent + label, kValueColumn) + value;
}

std::string CallLine(const CallTexts& call) {
  return ValueLine("To:",
                   call.ric + "-" + call.func + " (" + call.type + ") @ " + call.baud + " Baud");
}

std::string SendLine(const std::string& message) {
  return ValueLine("Send:", "'" + message + "'");
}

std::string RepeatLine(const std::string& count, int countCode, const std::string& time) {
  return ValueLine("Repeat:", countCode != 0 ? count + " @ " + time + " spacing" : count);
}

std::string ReportWriter::Bytes() const {
  std::string out;
  for (const auto& line : lines_) {
    auto cps = DecodeUtf8(line);
    if (cps) {
      for (char32_t cp : *cps) out += static_cast<char>(Cp1252Byte(cp).value_or('?'));
    } else {
      // When DecodeUtf8 gives no value, the line is written as one '?' for each of its bytes.
      out += std::string(line.size(), '?');
    }
    out += "\r\n";
  }
  return out;
}

void ReportWriter::Save(const std::string& path) const {
  ReplaceFile(path, Bytes());
}

}  // namespace zu10
