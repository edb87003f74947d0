#include "link/FTDI.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "FTDI";
// Procedures of this module ask the reporter and end, ignoring the answer.
template <class F>
bool Ask(const char* procedure, F&& body) {
  return Handler(kModule, procedure).AskOnce(body);
}
}  // namespace

FTDI::FTDI(std::unique_ptr<FtDevice> device, Dialogs& dialogs)
    : device_(std::move(device)), dialogs_(dialogs) {}

bool FTDI::UsbOpen() {
  bool ok = false;
  Ask("UsbOpen", [&] {
    if (device_->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION) != FT_OK) return;
    LinkHandle = 1;
    FtDevice& d = *device_;
    if (d.SetBaudRate(115200) != FT_OK || d.SetDataCharacteristics(8, 0, 0) != FT_OK ||
        d.SetFlowControl(0, 0, 0) != FT_OK || d.SetTimeouts(250, 0) != FT_OK ||
        d.SetChars(0xFF, 1, 0, 0) != FT_OK) {
      UsbClose();
      return;
    }
    ok = true;
  });
  return ok;
}

void FTDI::UsbClose() {
  Ask("UsbClose", [&] {
    if (LinkHandle == 0) return;
    LinkHandle = 0;
    device_->Close();
  });
}

void FTDI::UsbOutput(const std::string& text) {
  Ask("UsbOutput", [&] {
    if (LinkHandle == 0) return;
    uint8_t byte = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    uint32_t written = 0;
    if (device_->Write(&byte, 1, &written) != FT_OK) UsbClose();
  });
}

int FTDI::UsbRx(int16_t timeoutMs) {
  int result = -1;
  RxTimedOut = true;
  Ask("UsbRx", [&] {
    if (LinkHandle == 0) return;
    if (device_->SetTimeouts(static_cast<uint32_t>(timeoutMs < 0 ? 0 : timeoutMs), 0) != FT_OK) return;
    uint8_t byte = 0;
    uint32_t count = 0;
    FT_STATUS st = device_->Read(&byte, 1, &count);
    // Any failed read, an unplugged device included, counts as a time-out.
    if (st != FT_OK || count == 0) return;
    RxTimedOut = false;
    result = byte;
  });
  return result;
}

std::string FTDI::RxString() {
  std::string line;
  for (;;) {
    int b = UsbRx(250);
    if (b < 0) {
      dialogs_.MsgBox("Comms timeout while getting Version", Buttons::OK, Icon::None, "ZU10-Zez");
      return "";
    }
    if (b == 13 || b == 10 || b == 0) return line;
    line += static_cast<char>(b);
  }
}

}  // namespace zu10
