// The serial port row of the link table, on every system: MakeTtyDevice,
// ListTtyUnits and ExplainTty are TtyDevice.cpp's on POSIX systems and the
// COM port backend's (ComDevice.cpp) on Windows.
#include <filesystem>
#include <string>
#include <vector>

#include "link/Backends.h"
#include "ports/SystemText.h"

namespace zu10 {

LinkKind TtyLink() {
  return {.name = kTtyLinkName,
          .forms = "tty:PATH, tty:auto",
          .help =
              "a serial port through the kernel's FTDI driver; auto: the one whose USB "
              "product is \"DE10/5 USB UART\"",
          .listOrder = 30,
          .argument = LinkKind::Argument::Required,
          .available = [] { return true; },
          .open = [](const std::string& path) { return MakeTtyDevice(path); },
#ifdef _WIN32
          .autoOrder = 3,
#else
          // First on Linux: the kernel's driver needs no detaching from the
          // chip, and it keeps reading the chip while the program pauses.
          .autoOrder = 1,
#endif
          .autoArgument = "auto",
          .openUnit = [](const std::string& path,
                         const std::string& serial) { return MakeTtyDevice(path, serial); },
          // A named port is listed when it exists, whatever is behind it.
          .list = [](const std::string& setting, const std::string& path) -> std::vector<UnitPort> {
            if (path == "auto") return ListTtyUnits(kUnitDescription);
            std::error_code ec;
            if (path.empty() || !std::filesystem::exists(NativePath(path), ec)) return {};
            return {{setting, "", path}};
          },
          .explain = [](const std::string& path,
                        const std::string& serial) -> std::vector<LinkFailure> {
            if (path.empty()) return {};
            return ExplainTty(path, kUnitDescription, serial);
          },
          .searches = [](const std::string& path) { return path == "auto"; }};
}

}  // namespace zu10
