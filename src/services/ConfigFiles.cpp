#include "services/ConfigFiles.h"

#include "files/Ini.h"
#include "files/TextFile.h"

namespace zu10 {

LoadResult LoadConfiguration(const std::string& path) {
  LoadResult r;
  try {
    r.content = ReadConfiguration(IniFile::Load(path));
  } catch (...) {
    r.fault = CurrentError();
    r.outcome = CommandOutcome::Failed(FailureKind::FileUnreadable, r.fault.description);
  }
  return r;
}

SaveResult SaveConfiguration(const std::string& path, const std::string& programLine,
                             const ConfigContent& content) {
  SaveResult r;
  try {
    IniFile ini = PathExists(path) ? IniFile::Load(path) : IniFile();
    PutConfiguration(ini, programLine, content);
    ini.Save(path);
  } catch (...) {
    r.fault = CurrentError();
    r.outcome = CommandOutcome::Failed(FailureKind::FileUnwritable, r.fault.description);
  }
  return r;
}

}  // namespace zu10
