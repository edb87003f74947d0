#include "link/FTDI.h"

#include <cstdlib>
#include <cstring>

#include "codec/Cp1252.h"
#include "codec/Image.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "FTDI";
constexpr uint32_t kBaudRate = 115200;
constexpr uint32_t kOpenReadTimeoutMs = 250;
constexpr int16_t kLineByteTimeoutMs = 250;

// Procedures of this module ask the reporter and end, ignoring the answer.
template <class F>
bool Ask(const char* procedure, F&& body) {
  return Handler(kModule, procedure).AskOnce(body);
}

}  // namespace

bool WireTraceFromEnvironment() {
  const char* v = std::getenv("ZU10_WIRE_TRACE");
  return v && std::strcmp(v, "1") == 0;
}

FTDI::FTDI(std::unique_ptr<FtDevice> device)
    : WireTrace(WireTraceFromEnvironment()), device_(std::move(device)) {}

void FTDI::UseDevice(std::unique_ptr<FtDevice> device) {
  UsbClose();
  device_ = std::move(device);
}

void FTDI::Trace(const char* direction, uint8_t byte) {
  if (!WireTrace) return;
  Reporter().log("wire " + std::to_string(device_->NowMs()) + " ms " + direction + " " +
                 Hex2(byte));
}

bool FTDI::UsbOpen() {
  bool ok = false;
  Ask("UsbOpen", [&] {
    // A failed open leaves a handle already held untouched.
    if (device_->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION) != FT_OK) return;
    LinkHandle = 1;
    RxOverrun = false;
    FtDevice& d = *device_;
    if (d.SetBaudRate(kBaudRate) != FT_OK || d.SetDataCharacteristics(8, 0, 0) != FT_OK ||
        d.SetFlowControl(0, 0, 0) != FT_OK || d.SetTimeouts(kOpenReadTimeoutMs, 0) != FT_OK ||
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
    if (text.empty()) throw ZuError(kErrInvalid, "Invalid procedure call: nothing to send");
    if (LinkHandle == 0) return;
    uint8_t byte = static_cast<uint8_t>(text[0]);
    uint32_t written = 0;
    // A failed write closes the link; the next UsbRx then reads as a time-out.
    if (device_->Write(&byte, 1, &written) != FT_OK) {
      UsbClose();
      return;
    }
    Trace("TX", byte);
  });
}

int FTDI::UsbRx(int16_t timeoutMs) {
  int result = -1;
  RxTimedOut = true;
  Ask("UsbRx", [&] {
    if (LinkHandle == 0) return;
    if (device_->SetTimeouts(static_cast<uint32_t>(timeoutMs < 0 ? 0 : timeoutMs), 0) != FT_OK)
      return;
    uint8_t byte = 0;
    uint32_t count = 0;
    // Any failed read, an unplugged device included, counts as a time-out.
    const FT_STATUS status = device_->Read(&byte, 1, &count);
    if (device_->TakeOverrun()) RxOverrun = true;
    if (status != FT_OK || count == 0) return;
    RxTimedOut = false;
    result = byte;
    Trace("RX", byte);
  });
  return result;
}

std::string FTDI::RxString() {
  std::string line;
  bool complete = false;
  LineTimedOut = false;
  Guard(kModule, "RxString", [&] {
    line.clear();
    while (line.size() < kMaxLineLength) {
      int b = UsbRx(kLineByteTimeoutMs);
      if (b < 0) {
        LineTimedOut = true;
        return;
      }
      if (b == 13 || b == 10 || b == 0) {
        complete = true;
        return;
      }
      line += static_cast<char>(b);
    }
    // No line end within the longest line: the unit is babbling.
    Reporter().log("+++ Line from the unit longer than " + std::to_string(kMaxLineLength) +
                   " characters, dropped");
  });
  // The unit sends Windows-1252; core text is UTF-8 from here on, so a byte
  // from 0x80 up arrives as the character it stands for and saves as itself.
  return complete ? Cp1252ToUtf8(line) : std::string();
}

}  // namespace zu10
