// The hardware backends of FtDevice, one per way of reaching the unit's chip.
// The table of links (sim/Links.h) picks one by the link setting.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace zu10 {

// A device with no unit behind it: every open answers "device not found".
std::unique_ptr<FtDevice> MakeAbsentDevice();

// A POSIX serial port (the kernel's driver for the chip), raw 8N1. path "auto"
// looks the port up at each open by the chip's USB product string.
std::unique_ptr<FtDevice> MakeTtyDevice(const std::string& path);
// The /dev/ttyUSB* whose USB product string (read under sysfsRoot, normally
// "/sys") equals product; "" when none does. devRoot is normally "/dev".
std::string FindTtyByProduct(const std::string& product, const std::string& sysfsRoot = "/sys",
                             const std::string& devRoot = "/dev");

// libftdi1 over libusb; a device that is never found when built without it.
std::unique_ptr<FtDevice> MakeFtdiDevice();
bool FtdiBackendBuilt();

// The vendor's D2XX library, loaded at run time; never found without it.
std::unique_ptr<FtDevice> MakeD2xxDevice();
bool D2xxLibraryPresent();

// A device that tries each candidate at open, in order, and keeps the first
// that finds the unit; when none does, the first one's status is the answer.
std::unique_ptr<FtDevice> MakeFirstFoundDevice(std::vector<std::unique_ptr<FtDevice>> candidates);

// Milliseconds of the monotonic clock: the clock of every hardware backend.
inline uint64_t SteadyNowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace zu10
