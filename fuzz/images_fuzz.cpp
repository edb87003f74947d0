// Interprets arbitrary main and store images in the headless window, then
// packs (as the commands pack), interprets and packs again: the second packing
// must give the very images of the first. The first input byte picks the
// model.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "link/Backends.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zu10;
  if (size < 1) return 0;
  ScriptedDialogs dialogs;
  MemorySettings settings;
  FixedClock clock;
  GlobalErrorHandlerCreate(&dialogs, &clock, "");
  Reporter().traceEnabled = false;  // no image dumps in the log
  {
    frmMain f(Ports{dialogs, settings, clock, MakeAbsentDevice()});
    f.Form_Load();
    if (data[0] & 1) f.optLC5.setValue(true);
    ++data;
    --size;
    const size_t main = std::min(size, f.EEpromImage.size());
    std::copy_n(data, main, f.EEpromImage.begin());
    std::copy_n(data + main, std::min(size - main, f.StoreImage.size()), f.StoreImage.begin());

    // Packing as Save packs: every RIC must fit its seven bytes first.
    auto pack = [&] { return f.PackForCommand(frmMain::PackFor::Save); };
    auto interpret = [&] { return InterpretEEprom(f) && InterpretStore(f); };
    if (interpret() && pack()) {
      const EEprom eeprom = f.EEpromImage;
      const Store store = f.StoreImage;
      if (!interpret() || !pack() || f.EEpromImage != eeprom || f.StoreImage != store)
        std::abort();
    }
  }
  GlobalErrorHandlerDestroy();
  return 0;
}
