// Configuration files as services: load reads and checks a whole file and
// names its fault; save writes a whole file beside the old one and puts it
// in its place. Neither knows a window: the window shows its messages, the
// command line says what happened in its own words.
#pragma once

#include <string>

#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "services/CommandOutcome.h"

namespace zu10 {

struct LoadResult {
  CommandOutcome outcome;  // Done, or FileUnreadable with the fault's description
  ConfigContent content;   // the file's whole content when done
  ErrorInfo fault;         // failed: the fault, as the error reporter records it
};
LoadResult LoadConfiguration(const std::string& path);

struct SaveResult {
  CommandOutcome outcome;  // Done, or FileUnwritable with the fault's description
  ErrorInfo fault;         // failed: the fault, as the error reporter records it
};
// Saves content under programLine (the "Version" section's value); a file
// that exists keeps its other sections and keys. A save that fails leaves
// the old file as it was.
SaveResult SaveConfiguration(const std::string& path, const std::string& programLine,
                             const ConfigContent& content);

}  // namespace zu10
