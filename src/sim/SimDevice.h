// The simulated unit behind the D2XX-shaped device interface, on a virtual
// clock: a read that finds no byte advances the clock by its time-out and
// returns at once, so time-outs cost no real time. Bytes move at the unit's
// wire pace on the same clock.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/FtDevice.h"
#include "sim/SimUnit.h"

namespace zu10 {

class SimDevice : public FtDevice {
 public:
  // With a state path, the unit's memories are loaded from that file at each
  // open and saved to it at each close, so they outlast the program; a close
  // that cannot save them answers FT_IO_ERROR.
  explicit SimDevice(SimConfig config = {}, std::string statePath = "");
  ~SimDevice() override;

  SimUnit& unit() { return unit_; }
  bool isOpen() const { return open_; }

  // Told when the state file cannot be loaded or saved; the default writes
  // the line to standard error.
  std::function<void(const std::string&)> onStateProblem;

  bool plugged = true;             // false: not found, and an open link fails like a lost device
  std::vector<std::string> calls;  // the set-up calls made (OpenEx to SetChars, Close)
  std::string failCall;            // a set-up call by name that answers FT_IO_ERROR
  // The chip tells that it lost bytes from the unit (its buffer overran)
  // after each read that ends without all the bytes asked for.
  bool chipOverrun = false;

  FT_STATUS OpenEx(const std::string& description, uint32_t flags) override;
  FT_STATUS SetBaudRate(uint32_t baud) override;
  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override;
  FT_STATUS SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) override;
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override;
  FT_STATUS SetChars(uint8_t eventChar, uint8_t eventEnable, uint8_t errorChar,
                     uint8_t errorEnable) override;
  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override;
  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override;
  FT_STATUS Close() override;
  uint64_t NowMs() override { return nowUs_ / 1000; }
  bool TakeOverrun() override { return std::exchange(overrunTold_, false); }

 private:
  FT_STATUS Setup(const std::string& call);
  void TellStateProblem(const std::string& problem);

  SimUnit unit_;
  std::string statePath_;
  bool open_ = false;
  bool stateProblemTold_ = false;
  bool overrunTold_ = false;
  uint64_t nowUs_ = 0;
  uint32_t readTimeoutMs_ = 0;
};

// Puts the simulated unit's row ("sim", "sim:OPTIONS") into the table of
// links (link/LinkTable.h). Every program and test program calls it at start,
// before it reads a link setting: a row that registered itself from a static
// initialiser could be dropped by the linker from the static library.
void RegisterSimLinks();

// The setting that opens a simulated unit with its default options.
std::string SimLinkSetting();

}  // namespace zu10
