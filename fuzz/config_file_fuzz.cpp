// Opens arbitrary bytes as a configuration file: the INI reader and the
// whole-file check. A file that loads is saved (into the same profile, as a
// save over it does) and opened again; the images and the identification
// lines must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "files/Ini.h"

namespace {

// The program-wide reporter, emptied for each input.
void FreshReporter() {
  static const bool created = zu10::GlobalErrorHandlerCreate(nullptr, nullptr, "");
  (void)created;
  zu10::Reporter().clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zu10;
  FreshReporter();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::Parse(text);
  ConfigContent loaded;
  try {
    loaded = ReadConfiguration(ini);
  } catch (const ConfigFileFault&) {
    return 0;  // refused whole: nothing to save
  }
  PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", loaded);
  const ConfigContent again = ReadConfiguration(IniFile::Parse(ini.Serialise()));
  if (again.eeprom != loaded.eeprom || again.store != loaded.store ||
      again.versionLines != loaded.versionLines)
    std::abort();
  return 0;
}
