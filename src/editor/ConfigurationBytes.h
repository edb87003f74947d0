// The configuration file that Save would write for the window, made in
// memory: a command that sends it to standard output leaves nothing on disk.
#pragma once

#include <string>

#include "editor/CommandOutcome.h"

namespace zu10 {

class frmMain;

// Packs the window as Save does and gives the bytes of a new configuration
// file holding it. Done, or failed with RepeatTimesCut when the bytes were
// made with repeat times stored as 0; any other failure makes no bytes.
CommandOutcome ConfigurationFileBytes(frmMain& f, std::string& bytes);

}  // namespace zu10
