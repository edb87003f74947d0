// The model of the window, of a configuration file, and their names.
#pragma once

#include <string>

#include "editor/frmMain.h"
#include "files/ConfigFile.h"

namespace zu10::cli {

// The model selected in the window (optLC5 or optVI10).
FileModel ModelOf(const frmMain& form);
// The model a file's name tells by its extension; None when it names none.
FileModel ModelOfPath(const std::string& path);
// "LC5", "VI10", or "none".
const char* ModelName(FileModel model);

}  // namespace zu10::cli
