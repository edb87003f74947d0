// The selector of the unit's USB UART backend. It lives above the link layer
// because one of its choices is the simulated unit.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "link/Backends.h"
#include "link/FtDevice.h"
#include "sim/SimDevice.h"
#include "sim/SimOptions.h"

namespace zu10 {

namespace {
// "auto": the vendor library if it is installed, else libftdi1, else the
// kernel's serial port found by its product string. Each open tries them in
// that order and keeps the first that finds the unit, so a chip that one way
// cannot reach (another driver holds it) is still found the next way.
class AutoDevice : public FtDevice {
 public:
  // Candidates go in the order d2xx, libftdi1, kernel serial port, skipping the first two when
  // their library is absent or not built; the serial port is always added, so the list is never
  // empty.
  explicit AutoDevice(const std::string& serial) {
    if (D2xxLibraryPresent()) candidates_.push_back(MakeD2xxDevice(serial));
    if (FtdiBackendBuilt()) candidates_.push_back(MakeFtdiDevice(serial));
    candidates_.push_back(MakeTtyDevice("auto", serial));
  }

  // While a candidate is open, OpenEx goes to it alone. Otherwise each candidate is tried in order
  // and the first to return FT_OK becomes current. When all fail, the first candidate's status is
  // returned rather than the last one's, e.g. d2xx's reason and not the serial port's.
  FT_STATUS OpenEx(const std::string& description, uint32_t flags) override {
    if (current_) return current_->OpenEx(description, flags);
    FT_STATUS first = FT_DEVICE_NOT_FOUND;
    for (auto& candidate : candidates_) {
      FT_STATUS s = candidate->OpenEx(description, flags);
      if (s == FT_OK) {
        current_ = candidate.get();
        return s;
      }
      if (&candidate == &candidates_.front()) first = s;
    }
    return first;
  }
  FT_STATUS SetBaudRate(uint32_t b) override {
    return On([&](FtDevice& d) { return d.SetBaudRate(b); });
  }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return On([&](FtDevice& d) { return d.SetDataCharacteristics(w, s, p); });
  }
  FT_STATUS SetFlowControl(uint16_t f, uint8_t on, uint8_t off) override {
    return On([&](FtDevice& d) { return d.SetFlowControl(f, on, off); });
  }
  FT_STATUS SetTimeouts(uint32_t r, uint32_t w) override {
    return On([&](FtDevice& d) { return d.SetTimeouts(r, w); });
  }
  FT_STATUS SetChars(uint8_t a, uint8_t b, uint8_t c, uint8_t e) override {
    return On([&](FtDevice& d) { return d.SetChars(a, b, c, e); });
  }
  // done is zeroed first so that a call with no open candidate, which returns FT_INVALID_HANDLE
  // without touching it, still reports zero bytes.
  FT_STATUS Write(const void* buf, uint32_t n, uint32_t* done) override {
    if (done) *done = 0;
    return On([&](FtDevice& d) { return d.Write(buf, n, done); });
  }
  FT_STATUS Read(void* buf, uint32_t n, uint32_t* done) override {
    if (done) *done = 0;
    return On([&](FtDevice& d) { return d.Read(buf, n, done); });
  }
  // Clearing current_ makes the next OpenEx try every candidate again from the first.
  FT_STATUS Close() override {
    if (!current_) return FT_INVALID_HANDLE;
    FT_STATUS s = current_->Close();
    current_ = nullptr;
    return s;
  }
  // Time comes from the steady clock whichever candidate is open, and also when none is.
  uint64_t NowMs() override { return SteadyNowMs(); }

 private:
  // Every forwarding call goes through here: FT_INVALID_HANDLE while no candidate is open.
  template <class F>
  FT_STATUS On(F&& call) {
    return current_ ? call(*current_) : FT_INVALID_HANDLE;
  }

  std::vector<std::unique_ptr<FtDevice>> candidates_;
  FtDevice* current_ = nullptr;
};

// A list that does not parse gives a device that is never found, not null; the parse error is
// dropped.
std::unique_ptr<FtDevice> MakeSimDevice(const std::string& list) {
  SimOptions options;
  if (const char* state = std::getenv("ZU10_SIM_STATE")) options.statePath = state;
  std::string error;
  if (!ParseSimOptions(list, options, error)) return MakeAbsentDevice();
  return std::make_unique<SimDevice>(options.config, options.statePath);
}
}  // namespace

// Only the prefixes auto:, ftdi: and d2xx: are split, and what follows must be serial= with at
// least one character: "ftdi:serial=A1" gives base "ftdi" and serial "A1", while "ftdi:" and
// "ftdi:serial=" return false. Any other spec, such as "tty:/dev/ttyUSB0", is its own base with no
// serial.
bool SplitLinkSerial(const std::string& spec, std::string& base, std::string& serial) {
  base = spec;
  serial.clear();
  for (const char* named : {"auto", "ftdi", "d2xx"}) {
    const std::string prefix = std::string(named) + ":";
    if (spec.rfind(prefix, 0) != 0) continue;
    base = named;
    const std::string rest = spec.substr(prefix.size());
    if (rest.rfind("serial=", 0) != 0 || rest.size() == 7) return false;
    serial = rest.substr(7);
    return true;
  }
  return true;
}

// A unit is kept only when no serial was asked for or its serial matches. A unit whose nonempty
// serial is already listed is dropped, so under auto the listing asked first keeps the chip; units
// with an empty serial are never treated as repeats.
std::vector<UnitPort> ListUnits(const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(spec, base, serial)) return {};
  std::vector<UnitPort> seen;
  auto add = [&](const std::vector<UnitPort>& units) {
    for (const UnitPort& unit : units) {
      if (!serial.empty() && unit.serial != serial) continue;
      const bool again = !unit.serial.empty() &&
                         std::any_of(seen.begin(), seen.end(),
                                     [&](const UnitPort& u) { return u.serial == unit.serial; });
      if (!again) seen.push_back(unit);
    }
  };
  if (base == "auto" || base.empty()) {
    if (D2xxLibraryPresent()) add(ListD2xxUnits(kUnitDescription));
    if (FtdiBackendBuilt()) add(ListFtdiUnits(kUnitDescription));
    add(ListTtyUnits(kUnitDescription));
  } else if (base == "ftdi") {
    add(ListFtdiUnits(kUnitDescription));
  } else if (base == "d2xx") {
    add(ListD2xxUnits(kUnitDescription));
  } else if (base == "tty:auto") {
    add(ListTtyUnits(kUnitDescription));
  } else if (base.rfind("tty:", 0) == 0 && base.size() > 4) {
    std::error_code ec;
    // A named path is listed only when it exists; an error of the check lands in ec and just
    // leaves it out.
    if (std::filesystem::exists(base.substr(4), ec)) add({{base, "", base.substr(4)}});
  } else if (base == "sim" || base.rfind("sim:", 0) == 0) {
    add({{base, "", "simulated unit"}});
  }
  return seen;
}

// An unparseable spec explains nothing, and so do the sim and none bases, which no branch handles.
std::vector<LinkFailure> ExplainNoUnit(const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(spec, base, serial)) return {};
  std::vector<LinkFailure> failures;
  auto add = [&](const std::vector<LinkFailure>& more) {
    failures.insert(failures.end(), more.begin(), more.end());
  };
  if (base == "auto" || base.empty()) {
    // Nothing to explain when any of the ways would open a unit now.
    for (auto& way : {ExplainD2xx(kUnitDescription, serial), ExplainFtdi(kUnitDescription, serial),
                      ExplainTty("auto", kUnitDescription, serial)}) {
      if (way.empty()) return {};
      add(way);
    }
  } else if (base == "ftdi") {
    add(ExplainFtdi(kUnitDescription, serial));
  } else if (base == "d2xx") {
    add(ExplainD2xx(kUnitDescription, serial));
  } else if (base.rfind("tty:", 0) == 0 && base.size() > 4) {
    add(ExplainTty(base.substr(4), kUnitDescription, serial));
  }
  return failures;
}

// Each failure becomes a "link: reason" line, followed by its fix indented two spaces when it has
// one.
std::string LinkFailureText(const std::vector<LinkFailure>& failures) {
  std::string text;
  for (const LinkFailure& f : failures) {
    text += f.link + ": " + f.reason + "\n";
    if (!f.fix.empty()) text += "  " + f.fix + "\n";
  }
  return text;
}

// A serial reaches here only for auto, ftdi or d2xx, so the last fallback is d2xx. Without a
// serial the whole spec is matched: "" and "auto" give an AutoDevice, while "tty:" with no path
// and "none" fall through to a device that is never found.
std::unique_ptr<FtDevice> MakeDevice(const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(spec, base, serial)) return MakeAbsentDevice();
  if (!serial.empty()) {
    if (base == "auto") return std::make_unique<AutoDevice>(serial);
    if (base == "ftdi") return MakeFtdiDevice(serial);
    return MakeD2xxDevice(serial);
  }
  if (spec == "auto" || spec.empty()) return std::make_unique<AutoDevice>("");
  if (spec == "sim") return MakeSimDevice("");
  if (spec.rfind("sim:", 0) == 0) return MakeSimDevice(spec.substr(4));
  if (spec.rfind("tty:", 0) == 0 && spec.size() > 4) return MakeTtyDevice(spec.substr(4));
  if (spec == "ftdi") return MakeFtdiDevice();
  if (spec == "d2xx") return MakeD2xxDevice();
  return MakeAbsentDevice();  // "none" and anything not understood
}

}  // namespace zu10
