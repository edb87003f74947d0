/*
 * Loads, parses and saves configuration files, and turns any exception into a failed outcome that
 * carries the fault CurrentError records. Loading reads at most kLargestConfigurationFile bytes
 * and hands them to ParseConfiguration. ParseConfiguration builds the content through the INI
 * parser. Saving and ConfigurationText both fill an IniFile through PutConfiguration.
 */
#include "services/ConfigFiles.h"

#include "Version.h"
#include "files/Ini.h"
#include "files/TextFile.h"

namespace zu10 {

LoadResult LoadConfiguration(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path, kLargestConfigurationFile);
  } catch (...) {
    LoadResult r;
    r.fault = CurrentError();
    r.outcome = CommandOutcome::Failed(FailureKind::FileUnreadable, r.fault.description);
    return r;
  }
  return ParseConfiguration(bytes);
}

LoadResult ParseConfiguration(const std::string& bytes) {
  LoadResult r;
  try {
    r.content = ReadConfiguration(IniFile::Parse(bytes));
  } catch (...) {
    r.fault = CurrentError();
    r.outcome = CommandOutcome::Failed(FailureKind::FileUnreadable, r.fault.description);
    return r;
  }
  FileWarning unshowable;
  // The warning is added only when some value cannot be shown, and each such value counts as one
  // error.
  unshowable.values = UnshowableValues(r.content.eeprom);
  unshowable.errors = unshowable.values.size();
  if (!unshowable.values.empty()) r.warnings.push_back(std::move(unshowable));
  return r;
}

std::string ProgramLine() {
  return "ZU10-Zez Version: " + std::to_string(kVersionMajor) + "." +
         std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);
}

SaveResult SaveConfiguration(const std::string& path, const std::string& programLine,
                             const ConfigContent& content) {
  SaveResult r;
  try {
    // An existing file is loaded first, so its other sections and keys are written back with the
    // new content.
    IniFile ini = PathExists(path) ? IniFile::Load(path) : IniFile();
    PutConfiguration(ini, programLine, content);
    ini.Save(path);
  } catch (...) {
    r.fault = CurrentError();
    r.outcome = CommandOutcome::Failed(FailureKind::FileUnwritable, r.fault.description);
  }
  return r;
}

std::string ConfigurationText(const std::string& programLine, const ConfigContent& content) {
  IniFile ini;
  PutConfiguration(ini, programLine, content);
  return ini.Serialise();
}

}  // namespace zu10
