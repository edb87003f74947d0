// The D2XX-shaped device interface: everything the USB UART module needs of
// the unit's FTDI chip. Each call returns a D2XX status, 0 on success.
// Backends: the simulated unit (sim), a POSIX serial port (tty), libftdi1
// (ftdi) and the vendor's D2XX library loaded at run time (d2xx).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zu10 {

using FT_STATUS = uint32_t;
constexpr FT_STATUS FT_OK = 0;
constexpr FT_STATUS FT_INVALID_HANDLE = 1;
constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
constexpr FT_STATUS FT_IO_ERROR = 4;
constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;
constexpr FT_STATUS FT_OTHER_ERROR = 18;

constexpr uint32_t FT_OPEN_BY_DESCRIPTION = 2;
constexpr const char* kUnitDescription = "DE10/5 USB UART";

class FtDevice {
 public:
  virtual ~FtDevice() = default;
  // Opens the first device whose description matches; the handle is the
  // device object itself, so a backend opens at most one device at a time.
  virtual FT_STATUS OpenEx(const std::string& description, uint32_t flags) = 0;
  virtual FT_STATUS SetBaudRate(uint32_t baud) = 0;
  virtual FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits,
                                           uint8_t parity) = 0;
  virtual FT_STATUS SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) = 0;
  virtual FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) = 0;
  virtual FT_STATUS SetChars(uint8_t eventChar, uint8_t eventEnable, uint8_t errorChar,
                             uint8_t errorEnable) = 0;
  virtual FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  // Waits up to the read time-out for count bytes; *read tells how many came.
  virtual FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual FT_STATUS Close() = 0;
  // Milliseconds on the backend's clock (virtual for the simulated unit).
  virtual uint64_t NowMs() = 0;
};

}  // namespace zu10
