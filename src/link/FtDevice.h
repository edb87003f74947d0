// The D2XX-shaped device interface: everything the USB UART module needs of
// the unit's FTDI chip. Each call returns a D2XX status, 0 on success.
// Backends: the simulated unit (sim), a POSIX serial port (tty), libftdi1
// (ftdi) and the vendor's D2XX library loaded at run time (d2xx).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  // True once when the chip has told, since the last call, that it lost
  // bytes from the unit because its buffer was full (an overrun): the bytes
  // did not fail on the cable, the program did not take them in time.
  // Backends that cannot tell answer false.
  virtual bool TakeOverrun() { return false; }
};

// One unit's chip that a link can see.
struct UnitPort {
  std::string link;    // the link setting that reaches this unit and no other
  std::string serial;  // the chip's serial number; "" when unknown
  std::string port;    // where the chip sits: USB bus and address, location or device path
};
// Why a link found no unit: one thing tried and what stood in the way, with
// what the user can do about it where there is something.
struct LinkFailure {
  std::string link;    // "d2xx", "ftdi", "tty:auto", "tty:/dev/ttyUSB1"
  std::string reason;  // e.g. "no chip with the description \"DE10/5 USB UART\""
  std::string fix;     // "" when there is nothing to do but plug a unit in
  // A chip was found but could not be opened (no permission, held by another
  // program): the reason is what stands between the user and the unit.
  bool chipSeen = false;
};
// The reasons as lines for the user: "link: reason" and "  fix" below it.
std::string LinkFailureText(const std::vector<LinkFailure>& failures);

}  // namespace zu10
