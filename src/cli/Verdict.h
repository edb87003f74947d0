// Whether one step of a command succeeded, decided in one place from what the
// core did: the boxes it showed, the errors it reported and the window's state.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/frmMain.h"
#include "ports/Dialogs.h"

namespace zu10::cli {

enum class Step { Prepare, Connect, Read, Write, Verify, Tune, Open, Save, Report };

// What the core showed and reported while one step ran.
struct StepTrace {
  std::vector<ScriptedDialogs::Box> boxes;
  std::size_t reports = 0;  // errors handed to the error reporter
};

bool Succeeded(Step step, const frmMain& form, const StepTrace& trace);

}  // namespace zu10::cli
