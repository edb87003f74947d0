// Switching between the five-zone and the ten-zone model. A switch always
// starts from the defaults, so no configuration is carried from one model to
// the other, and a switch made while a unit is connected drops the
// connection.
#include "codec/Tables.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "frmMain";
// Zones 1 to this number exist on both models.
constexpr int kFiveZones = ModelOf(UnitType::LC5).zones;
constexpr int kArmingZone = 8;  // zone 9
}  // namespace

// The switch clears the settings: with unsaved changes the user is asked
// first, and on Cancel the other button is selected again with nothing
// cleared (the commands that switch the model look at the selection).
bool frmMain::MaySwitchModel(OptionButton& previous) {
  bool go = false;
  Guard(kModule, "MaySwitchModel", [&] { go = MayDropChanges(); });
  if (go) return true;
  revertingModel_ = true;
  previous.setValue(true);
  revertingModel_ = false;
  return false;
}

void frmMain::optLC5_Click() {
  Handler h(kModule, "optLC5_Click");
  if (!optLC5.value() || revertingModel_ || !MaySwitchModel(optVI10)) return;
  h.Step([&] { ClearForm(); }) && h.Step([&] { LC5_Enable(); }) && h.Step([&] {
    if (UnitConnected) ConnectDisable();
  });  DiscardEnds();
}

void frmMain::optVI10_Click() {
  Handler h(kModule, "optVI10_Click");
  if (!optVI10.value() || revertingModel_ || !MaySwitchModel(optLC5)) return;
  h.Step([&] { ClearForm(); }) && h.Step([&] { LC5_Disable(); }) && h.Step([&] {
    if (UnitConnected) ConnectDisable();
  });  DiscardEnds();
}

void frmMain::LC5_Enable() {
  Handler(kModule, "LC5_Enable").AskOnce([&] {
    for (int page = kFiveZones; page < kZoneSlots; ++page) SSTab2.setTabVisible(page, false);
    for (int k = 0; k < kFiveZones; ++k) {
      ListBox& mode = lstMode[static_cast<size_t>(k)];
      SelectAndRun(mode, 0);
      mode.setVisible(false);
    }
  });
}

void frmMain::LC5_Disable() {
  Handler(kModule, "LC5_Disable").AskOnce([&] {
    for (int page = kFiveZones; page < kZoneSlots; ++page) SSTab2.setTabVisible(page, true);
    const int32_t arming = lstMode[kArmingZone].itemData();
    if (arming == kModeBAArmedClose || arming == kModeBAArmedOpen)
      for (int k = 0; k < kFiveZones; ++k) lstMode[static_cast<size_t>(k)].setVisible(true);
  });
}

}  // namespace zu10
