// Configuration files as services: load reads and checks a whole file and
// names its fault; save writes a whole file beside the old one and puts it
// in its place. Neither knows a window: the window shows its messages, the
// command line says what happened in its own words.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "codec/Model.h"
#include "codec/UnshowableValues.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "services/CommandOutcome.h"

namespace zu10 {

// What opening a configuration file found that its user is warned about;
// the file is opened all the same. Each front end says it in its own words.
enum class FileWarningKind {
  // Values that the window could not show as the file holds them: they kept
  // their previous row or function, or show as they read (`unread`).
  UnreadValues,
  // Stored values that interpreting the file reports as errors (`values`):
  // they show as the window could make them out.
  UnshowableValues,
};

struct FileWarning {
  FileWarningKind kind = FileWarningKind::UnshowableValues;
  Model::UnreadValues unread;           // UnreadValues
  std::vector<UnshowableValue> values;  // UnshowableValues, in the order of their bytes
  // UnshowableValues: the errors that interpreting the file reported; one
  // for each of `values` unless a reaction of the window failed too.
  std::size_t errors = 0;
};

struct LoadResult {
  CommandOutcome outcome;  // Done, or FileUnreadable with the fault's description
  ConfigContent content;   // the file's whole content when done
  ErrorInfo fault;         // failed: the fault, as the error reporter records it
  // Done: what the content alone tells (the values that interpreting it
  // reports as errors); a window adds what showing it found.
  std::vector<FileWarning> warnings;
};
LoadResult LoadConfiguration(const std::string& path);
// The same for a file's bytes already read (standard input).
LoadResult ParseConfiguration(const std::string& bytes);

// The line that names this program in the "Version" section of a file it
// saves: "ZU10-Zez Version: 2.0.0".
std::string ProgramLine();

struct SaveResult {
  CommandOutcome outcome;  // Done, or FileUnwritable with the fault's description
  ErrorInfo fault;         // failed: the fault, as the error reporter records it
};
// Saves content under programLine (the "Version" section's value); a file
// that exists keeps its other sections and keys. A save that fails leaves
// the old file as it was.
SaveResult SaveConfiguration(const std::string& path, const std::string& programLine,
                             const ConfigContent& content);
// The bytes of a new configuration file holding content under programLine,
// exactly as SaveConfiguration writes a file that did not exist.
std::string ConfigurationText(const std::string& programLine, const ConfigContent& content);

}  // namespace zu10
