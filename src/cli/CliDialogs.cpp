#include "cli/CliDialogs.h"

#include <sstream>

namespace zu10::cli {

std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingBlank = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      pendingBlank = !line.empty();
      continue;
    }
    if (line.empty() && c == ' ') continue;
    if (pendingBlank && c != ' ') line += ' ';
    pendingBlank = false;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

Answer CliDialogs::MsgBox(const std::string& text, Buttons buttons, Icon icon,
                          const std::string& title) {
  Answer answer = ScriptedDialogs::MsgBox(text, buttons, icon, title);
  err_ << title << ": " << OneLine(text);
  if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) err_ << " No";
  if (buttons == Buttons::SaveDiscardCancel) err_ << " Cancel";
  err_ << '\n';
  return answer;
}

Answer CliDialogs::DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                                  const std::string& title, const std::string& details) {
  const Answer answer = CliDialogs::MsgBox(text, buttons, icon, title);
  boxes.back().details = details;
  std::istringstream lines(details);
  for (std::string line; std::getline(lines, line);) err_ << "  " << line << '\n';
  return answer;
}

}  // namespace zu10::cli
