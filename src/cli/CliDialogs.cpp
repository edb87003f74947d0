#include "cli/CliDialogs.h"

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

}  // namespace zu10::cli
