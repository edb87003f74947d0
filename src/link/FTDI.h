// The USB UART module: opens the unit's chip by its description, sets up the
// serial line and moves single bytes. Every exchange opens the link, does its
// work and closes it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/FtDevice.h"

namespace zu10 {

// The longest identification line accepted; a unit that sends more without a
// line end is babbling, and the line counts as missing.
constexpr size_t kMaxLineLength = 256;

class FTDI {
 public:
  explicit FTDI(std::unique_ptr<FtDevice> device);

  bool UsbOpen();
  void UsbClose();
  void UsbOutput(const std::string& text);  // sends the first character as one byte
  int UsbRx(int16_t timeoutMs);             // 0 to 255, or -1 on time-out
  // One line as UTF-8; empty on time-out or overrun. A time-out sets
  // LineTimedOut, for the caller to tell the user; what came before it is dropped.
  std::string RxString();

  uint32_t LinkHandle = 0;  // non-zero while the chip is open
  bool RxTimedOut = false;
  bool LineTimedOut = false;  // the last RxString ended on a time-out
  // The chip told that it lost bytes from the unit (its buffer overran)
  // since the link was opened or this was last cleared.
  bool RxOverrun = false;
  // Every byte sent and received goes to the log, with the device's time, in
  // hexadecimal. On when the environment has ZU10_WIRE_TRACE=1; the window
  // also turns it on from the per-user setting "WireTrace".
  bool WireTrace = false;

  FtDevice& device() { return *device_; }
  // Talks through another device from now on; the chip held, if any, is closed first.
  void UseDevice(std::unique_ptr<FtDevice> device);

 private:
  void Trace(const char* direction, uint8_t byte);

  std::unique_ptr<FtDevice> device_;
};

// True when the environment asks for the wire trace (ZU10_WIRE_TRACE=1).
bool WireTraceFromEnvironment();

// The data byte b as the one-character text UsbOutput sends.
inline std::string ByteText(uint8_t b) {
  return std::string(1, static_cast<char>(b));
}

}  // namespace zu10
