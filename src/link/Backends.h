// The hardware backends of FtDevice, one per way of reaching the unit's chip.
// The table of links (link/LinkTable.h) picks one by the link setting; each
// backend writes its own row of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "link/LinkTable.h"

namespace zu10 {

// A device with no unit behind it: every open answers "device not found".
std::unique_ptr<FtDevice> MakeAbsentDevice();

// A serial port (the system's driver for the chip), raw 8N1: a POSIX device
// path, or on Windows a COM port ("COM3"). path "auto" looks the port up at
// each open by the chip's USB product string.
// With "auto" and a serial number, only the port of that chip.
std::unique_ptr<FtDevice> MakeTtyDevice(const std::string& path, const std::string& serial = "");
// The /dev/ttyUSB* whose USB product string (read under sysfsRoot, normally
// "/sys") equals product; "" when none does. devRoot is normally "/dev".
std::string FindTtyByProduct(const std::string& product, const std::string& sysfsRoot = "/sys",
                             const std::string& devRoot = "/dev");

// The units' serial ports: each /dev/ttyUSB* (on Windows each COM port) whose
// USB product string is the description, with the chip's serial number.
std::vector<UnitPort> ListTtyUnits(const std::string& description);

// A COM port and the product string and serial number of the USB device
// behind it.
struct ComPortEntry {
  std::string port;  // "COM3"
  std::string product;
  std::string serial;
};
// The lowest-numbered port (COM3 before COM10) whose product is product (and
// whose serial number is serial, when not empty); "" when none is.
std::string PickComPort(const std::vector<ComPortEntry>& ports, const std::string& product,
                        const std::string& serial = "");
// Windows: every present COM port with its USB product string and serial
// number, from the device registry.
std::vector<ComPortEntry> PresentComPorts();

// libftdi1 over libusb; a device that is never found when built without it.
// With a serial number, only the chip of that serial number is opened.
std::unique_ptr<FtDevice> MakeFtdiDevice(const std::string& serial = "");
bool FtdiBackendBuilt();
std::vector<UnitPort> ListFtdiUnits(const std::string& description);

// The vendor's D2XX library, loaded at run time (ZU10_D2XX_LIBRARY names its
// file); never found without it. With a serial number, only that chip.
std::unique_ptr<FtDevice> MakeD2xxDevice(const std::string& serial = "");
bool D2xxLibraryPresent();
std::vector<UnitPort> ListD2xxUnits(const std::string& description);

// Why each backend finds no unit of the description (and serial number, when
// not empty); nothing when it would open one now.
std::vector<LinkFailure> ExplainTty(const std::string& path, const std::string& description,
                                    const std::string& serial);
std::vector<LinkFailure> ExplainFtdi(const std::string& description, const std::string& serial);
std::vector<LinkFailure> ExplainD2xx(const std::string& description, const std::string& serial);
// What lets the local user open the unit's chip.
constexpr const char* kUdevFix =
    "install the package's udev rule for the unit's chip (70-zu10-zez.rules in "
    "/usr/lib/udev/rules.d), then plug the unit in again";

// A device that tries each candidate at open, in order, and keeps the first
// that finds the unit; when none does, the first one's status is the answer.
std::unique_ptr<FtDevice> MakeFirstFoundDevice(std::vector<std::unique_ptr<FtDevice>> candidates);

// The name of the serial-port row, which both the POSIX and the Windows
// serial port backends put before the port in the settings they list.
constexpr char kTtyLinkName[] = "tty";

// The rows of the link table that this layer's backends write, each in its
// backend's file.
LinkKind FirstFoundLink();  // tries every row with an autoOrder, in that order
LinkKind TtyLink();         // a serial port (on Windows a COM port)
LinkKind FtdiLink();        // libftdi1
LinkKind D2xxLink();        // the vendor's D2XX library
LinkKind NoUnitLink();      // no unit at all

// Milliseconds of the monotonic clock: the clock of every hardware backend.
inline uint64_t SteadyNowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace zu10
