// The window's dialogs, answered without a user: every message box is written
// to standard error as one line "title: text", its details (if any) on the
// lines below, each indented by two blanks; questions are answered no (an
// OK box with OK, an OK/Cancel box with Cancel); a file dialog answers with the
// path the command names, once, and is cancelled otherwise; a choice from a
// list is cancelled.
#pragma once

#include <ostream>
#include <string>

#include "ports/Dialogs.h"

namespace zu10::cli {

class CliDialogs : public ScriptedDialogs {
 public:
  explicit CliDialogs(std::ostream& err) : err_(err) {}

  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override;
  Answer DetailedMsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title, const std::string& details) override;

  // The path that the next open or save dialog chooses.
  void Choose(const std::string& path) { files.assign(1, path); }

 private:
  std::ostream& err_;
};

// A box's text on one line: line breaks become single blanks, outer blanks go.
std::string OneLine(const std::string& text);

}  // namespace zu10::cli
