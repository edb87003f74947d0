// The USB UART module: opens the unit's chip by its description, sets up the
// serial line and moves single bytes. Every exchange opens the link, does its
// work and closes it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/FtDevice.h"
#include "ports/Dialogs.h"

namespace zu10 {

class FTDI {
 public:
  FTDI(std::unique_ptr<FtDevice> device, Dialogs& dialogs);

  bool UsbOpen();
  void UsbClose();
  void UsbOutput(const std::string& text);  // sends the first character as one byte
  int UsbRx(int16_t timeoutMs);              // 0 to 255, or -1 on time-out
  std::string RxString();                    // one line; empty on time-out

  uint32_t LinkHandle = 0;  // non-zero while the chip is open
  bool RxTimedOut = false;

  FtDevice& device() { return *device_; }

 private:
  std::unique_ptr<FtDevice> device_;
  Dialogs& dialogs_;
};

}  // namespace zu10
