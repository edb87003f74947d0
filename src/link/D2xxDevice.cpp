// The unit's chip through the vendor's D2XX library, loaded at run time. Only
// the functions the USB UART module uses are declared here, in the library's
// calling convention: integer arguments are passed as unsigned long (a wider
// argument is safe whichever width the library uses) and counts are read
// through zeroed 64-bit places, of which the library fills the low part.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/Backends.h"
#include "ports/SharedLibrary.h"
#include "ports/SystemText.h"

namespace zu10 {

namespace {
constexpr char kD2xxName[] = "d2xx";

using Handle = void*;
using Status = unsigned long;
using OpenExFn = Status (*)(void*, unsigned long, Handle*);
using SetBaudRateFn = Status (*)(Handle, unsigned long);
using SetDataFn = Status (*)(Handle, unsigned char, unsigned char, unsigned char);
using SetFlowFn = Status (*)(Handle, unsigned short, unsigned char, unsigned char);
using SetTimeoutsFn = Status (*)(Handle, unsigned long, unsigned long);
using SetCharsFn = Status (*)(Handle, unsigned char, unsigned char, unsigned char, unsigned char);
using TransferFn = Status (*)(Handle, void*, unsigned long, void*);
using PurgeFn = Status (*)(Handle, unsigned long);
using CloseFn = Status (*)(Handle);
using CreateListFn = Status (*)(void*);
using DetailFn = Status (*)(unsigned long, void*, void*, void*, void*, void*, void*, Handle*);

// FT_Purge's mask: the receive and the transmit buffer.
constexpr unsigned long kPurgeRx = 1, kPurgeTx = 2;

#ifdef _WIN32
// The library's functions are WINAPI, which is the default convention only on
// 64-bit Windows.
static_assert(sizeof(void*) == 8, "the D2XX declarations hold for 64-bit Windows only");
const char* const kLibraryNames[] = {"ftd2xx.dll"};
#else
const char* const kLibraryNames[] = {"libftd2xx.so", "libftd2xx.so.1"};
#endif
constexpr unsigned long kOpenBySerialNumber = 1;

// The library and its functions; null members when it is absent or incomplete.
struct D2xxLibrary {
  void* lib = nullptr;
  OpenExFn openEx = nullptr;
  SetBaudRateFn setBaudRate = nullptr;
  SetDataFn setData = nullptr;
  SetFlowFn setFlow = nullptr;
  SetTimeoutsFn setTimeouts = nullptr;
  SetCharsFn setChars = nullptr;
  TransferFn write = nullptr;
  TransferFn read = nullptr;
  PurgeFn purge = nullptr;
  CloseFn close = nullptr;
  // Enumeration, for naming one unit among several; absent in old libraries.
  CreateListFn createList = nullptr;
  DetailFn detail = nullptr;

  // ZU10_D2XX_LIBRARY names the library's file; else the library search path
  // finds it by its usual names.
  D2xxLibrary() {
    if (std::string path = EnvironmentValue("ZU10_D2XX_LIBRARY"); !path.empty()) {
      lib = LoadSharedLibrary(path.c_str());
    } else {
      for (const char* name : kLibraryNames) {
        lib = LoadSharedLibrary(name);
        if (lib) break;
      }
    }
    if (!lib) return;
    bool all = Bind(openEx, "FT_OpenEx") && Bind(setBaudRate, "FT_SetBaudRate") &&
               Bind(setData, "FT_SetDataCharacteristics") && Bind(setFlow, "FT_SetFlowControl") &&
               Bind(setTimeouts, "FT_SetTimeouts") && Bind(setChars, "FT_SetChars") &&
               Bind(write, "FT_Write") && Bind(read, "FT_Read") && Bind(purge, "FT_Purge") &&
               Bind(close, "FT_Close");
    if (!all) openEx = nullptr;
    if (!Bind(createList, "FT_CreateDeviceInfoList") || !Bind(detail, "FT_GetDeviceInfoDetail"))
      createList = nullptr;
  }
  bool usable() const { return openEx != nullptr; }

  template <class F>
  bool Bind(F& fn, const char* symbol) {
    fn = reinterpret_cast<F>(SharedLibrarySymbol(lib, symbol));
    return fn != nullptr;
  }
};

const D2xxLibrary& Library() {
  static const D2xxLibrary library;
  return library;
}

FT_STATUS Narrow(Status s) {
  return static_cast<FT_STATUS>(s & 0xFFFFFFFFu);
}

struct D2xxChip {
  std::string description, serial;
  uint32_t location;
};

// Every chip the library sees, with its description, serial number and
// location; empty when the library cannot enumerate.
std::vector<D2xxChip> Chips() {
  std::vector<D2xxChip> chips;
  const D2xxLibrary& l = Library();
  uint64_t count = 0;
  if (!l.usable() || !l.createList || Narrow(l.createList(&count)) != FT_OK) return chips;
  for (uint64_t i = 0; i < (count & 0xFFFFFFFFu); ++i) {
    uint64_t flags = 0, type = 0, id = 0, location = 0;
    char serial[64] = {0}, description[128] = {0};
    Handle h = nullptr;
    if (Narrow(l.detail(static_cast<unsigned long>(i), &flags, &type, &id, &location, serial,
                        description, &h)) == FT_OK)
      chips.push_back({description, serial, static_cast<uint32_t>(location & 0xFFFFFFFFu)});
  }
  return chips;
}

class D2xxDevice : public FtDevice {
 public:
  explicit D2xxDevice(std::string serial) : serial_(std::move(serial)) {}
  ~D2xxDevice() override { Close(); }

  // Opens by description; a link that names a serial number opens that chip
  // by its serial number once the library has shown it has the description.
  FT_STATUS OpenEx(const std::string& description, uint32_t flags) override {
    const D2xxLibrary& l = Library();
    if (!l.usable()) return FT_DEVICE_NOT_FOUND;
    if (handle_) return FT_DEVICE_NOT_OPENED;
    std::string text = description;  // the library takes a writable single-byte text
    if (!serial_.empty()) {
      const auto chips = Chips();
      if (std::none_of(chips.begin(), chips.end(), [&](const D2xxChip& c) {
            return c.description == description && c.serial == serial_;
          }))
        return FT_DEVICE_NOT_FOUND;
      text = serial_;
      flags = kOpenBySerialNumber;
    }
    Handle h = nullptr;
    FT_STATUS s = Narrow(l.openEx(text.data(), flags, &h));
    if (s != FT_OK) return s;
    handle_ = h;
    // The chip's input is emptied here, once at open, as every backend does:
    // whatever it held from before this open is not an answer. It is never
    // emptied before a command; an answer is whatever arrives next.
    l.purge(handle_, kPurgeRx | kPurgeTx);
    return FT_OK;
  }
  FT_STATUS SetBaudRate(uint32_t baud) override {
    return handle_ ? Narrow(Library().setBaudRate(handle_, baud)) : FT_INVALID_HANDLE;
  }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return handle_ ? Narrow(Library().setData(handle_, w, s, p)) : FT_INVALID_HANDLE;
  }
  FT_STATUS SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) override {
    return handle_ ? Narrow(Library().setFlow(handle_, flow, xon, xoff)) : FT_INVALID_HANDLE;
  }
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
    return handle_ ? Narrow(Library().setTimeouts(handle_, readMs, writeMs)) : FT_INVALID_HANDLE;
  }
  FT_STATUS SetChars(uint8_t ev, uint8_t evOn, uint8_t er, uint8_t erOn) override {
    return handle_ ? Narrow(Library().setChars(handle_, ev, evOn, er, erOn)) : FT_INVALID_HANDLE;
  }
  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    return Transfer(Library().write, const_cast<void*>(buffer), count, written);
  }
  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    return Transfer(Library().read, buffer, count, read);
  }
  FT_STATUS Close() override {
    if (!handle_) return FT_INVALID_HANDLE;
    Library().close(handle_);
    handle_ = nullptr;
    return FT_OK;
  }
  uint64_t NowMs() override { return SteadyNowMs(); }

 private:
  FT_STATUS Transfer(TransferFn fn, void* buffer, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    if (!handle_) return FT_INVALID_HANDLE;
    uint64_t moved = 0;
    FT_STATUS s = Narrow(fn(handle_, buffer, count, &moved));
    if (done) *done = static_cast<uint32_t>(moved & 0xFFFFFFFFu);
    return s;
  }

  std::string serial_;
  Handle handle_ = nullptr;
};
}  // namespace

std::unique_ptr<FtDevice> MakeD2xxDevice(const std::string& serial) {
  return std::make_unique<D2xxDevice>(serial);
}

std::vector<LinkFailure> ExplainD2xx(const std::string& description, const std::string& serial) {
  if (!Library().usable())
    return {{kD2xxName, "the vendor's D2XX library (libftd2xx.so) is not installed",
             "not needed: the ftdi and tty links reach the unit without it"}};
  std::vector<LinkFailure> failures;
  D2xxDevice device(serial);
  const FT_STATUS s = device.OpenEx(description, FT_OPEN_BY_DESCRIPTION);
  device.Close();
  const std::string what =
      "\"" + description + "\"" + (serial.empty() ? "" : " and serial number " + serial);
  if (s == FT_DEVICE_NOT_FOUND)
    failures.push_back({kD2xxName, "no chip with the description " + what, ""});
  else if (s == FT_DEVICE_NOT_OPENED)
    failures.push_back({kD2xxName,
                        "the unit's chip is held by another program, or by the kernel's serial "
                        "driver ftdi_sio",
                        "close the program that uses it; the D2XX library also needs ftdi_sio "
                        "unloaded (sudo rmmod ftdi_sio)",
                        true});
  else if (s != FT_OK)
    failures.push_back({kD2xxName,
                        "the unit's chip cannot be opened (status " + std::to_string(s) + ")", "",
                        true});
  return failures;
}

std::vector<UnitPort> ListD2xxUnits(const std::string& description) {
  std::vector<UnitPort> units;
  char location[16];
  for (const D2xxChip& c : Chips()) {
    if (c.description != description) continue;
    std::snprintf(location, sizeof location, "0x%04X", c.location);
    units.push_back({std::string(kD2xxName) + ":serial=" + c.serial, c.serial,
                     std::string("location ") + location});
  }
  return units;
}
bool D2xxLibraryPresent() {
  return Library().usable();
}

LinkKind D2xxLink() {
  return {
      .name = kD2xxName,
      .forms = "d2xx, d2xx:serial=S",
      .help = "the vendor's D2XX library, loaded at run time",
      .listOrder = 50,
      .argument = LinkKind::Argument::Serial,
      .available = D2xxLibraryPresent,
      .open = [](const std::string& argument) { return MakeD2xxDevice(LinkSerialOf(argument)); },
      .autoOrder = 2,
      .openUnit = [](const std::string&,
                     const std::string& serial) { return MakeD2xxDevice(serial); },
      .list = [](const std::string&,
                 const std::string&) { return ListD2xxUnits(kUnitDescription); },
      .explain = [](const std::string&,
                    const std::string& serial) { return ExplainD2xx(kUnitDescription, serial); }};
}

}  // namespace zu10
