// The start of the Windows window program: what it does when it cannot
// start (no window could be made, the form's load failed).
#pragma once

#include <functional>

#include "ports/Dialogs.h"

namespace zu10 {

// The status the program ends with when it cannot start.
constexpr int kCannotStart = 1;

// Runs the program's start and message loop and returns the loop's exit
// code. A failure on the way (an exception) is told in a message box that
// names its reason, and the program then ends with kCannotStart instead of
// an uncaught exception.
int RunWindowProgram(Dialogs& dialogs, const std::function<int()>& run);

}  // namespace zu10
