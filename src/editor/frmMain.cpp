#include "editor/frmMain.h"

namespace zu10 {

frmMain::frmMain(Ports ports)
    : dialogs(ports.dialogs),
      userSettings(ports.settings),
      clock(ports.clock),
      Usb(std::move(ports.device), ports.dialogs) {
  BuildControls();
  WireEvents();
}

frmMain::~frmMain() = default;

void frmMain::BuildControls() {}
void frmMain::WireEvents() {}

std::vector<Control*> frmMain::AllControls() { return {}; }
Control* frmMain::FindControl(const std::string&, int) { return nullptr; }

}  // namespace zu10
