// The window's dialogs, answered without a user: every message box is kept
// (the command line tells outcomes in its own words); questions are answered
// no (an OK box with OK, an OK/Cancel box with Cancel); a file dialog answers
// with the path the command names, once, and is cancelled otherwise; a
// choice from a list is cancelled.
#pragma once

#include <ostream>
#include <string>

#include "ports/Dialogs.h"

namespace zu10::cli {

class CliDialogs : public ScriptedDialogs {
 public:
  CliDialogs() = default;
  explicit CliDialogs(std::ostream&) {}

  // The path that the next open or save dialog chooses.
  void Choose(const std::string& path) { files.assign(1, path); }
};

}  // namespace zu10::cli
