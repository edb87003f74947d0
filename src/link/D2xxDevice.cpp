// The unit's chip through the vendor's D2XX library, loaded at run time. Only
// the functions the USB UART module uses are declared here, in the library's
// calling convention: integer arguments are passed as unsigned long (a wider
// argument is safe whichever width the library uses) and counts are read
// through zeroed 64-bit places, of which the library fills the low part.
#include <dlfcn.h>

#include <cstdlib>

#include "link/Backends.h"

namespace zu10 {

namespace {
using Handle = void*;
using Status = unsigned long;
using OpenExFn = Status (*)(void*, unsigned long, Handle*);
using SetBaudRateFn = Status (*)(Handle, unsigned long);
using SetDataFn = Status (*)(Handle, unsigned char, unsigned char, unsigned char);
using SetFlowFn = Status (*)(Handle, unsigned short, unsigned char, unsigned char);
using SetTimeoutsFn = Status (*)(Handle, unsigned long, unsigned long);
using SetCharsFn = Status (*)(Handle, unsigned char, unsigned char, unsigned char, unsigned char);
using TransferFn = Status (*)(Handle, void*, unsigned long, void*);
using CloseFn = Status (*)(Handle);

const char* const kLibraryNames[] = {"libftd2xx.so", "libftd2xx.so.1"};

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
  CloseFn close = nullptr;

  // ZU10_D2XX_LIBRARY names the library's file; else the library search path
  // finds it by its usual names.
  D2xxLibrary() {
    if (const char* path = std::getenv("ZU10_D2XX_LIBRARY"); path && *path) {
      lib = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    } else {
      for (const char* name : kLibraryNames) {
        lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (lib) break;
      }
    }
    if (!lib) return;
    bool all = Bind(openEx, "FT_OpenEx") && Bind(setBaudRate, "FT_SetBaudRate") &&
               Bind(setData, "FT_SetDataCharacteristics") && Bind(setFlow, "FT_SetFlowControl") &&
               Bind(setTimeouts, "FT_SetTimeouts") && Bind(setChars, "FT_SetChars") &&
               Bind(write, "FT_Write") && Bind(read, "FT_Read") && Bind(close, "FT_Close");
    if (!all) openEx = nullptr;
  }
  bool usable() const { return openEx != nullptr; }

  template <class F>
  bool Bind(F& fn, const char* symbol) {
    fn = reinterpret_cast<F>(::dlsym(lib, symbol));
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

class D2xxDevice : public FtDevice {
 public:
  ~D2xxDevice() override { Close(); }

  FT_STATUS OpenEx(const std::string& description, uint32_t flags) override {
    const D2xxLibrary& l = Library();
    if (!l.usable()) return FT_DEVICE_NOT_FOUND;
    if (handle_) return FT_DEVICE_NOT_OPENED;
    std::string text = description;  // the library takes a writable single-byte text
    Handle h = nullptr;
    FT_STATUS s = Narrow(l.openEx(text.data(), flags, &h));
    if (s == FT_OK) handle_ = h;
    return s;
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

  Handle handle_ = nullptr;
};
}  // namespace

std::unique_ptr<FtDevice> MakeD2xxDevice() {
  return std::make_unique<D2xxDevice>();
}
bool D2xxLibraryPresent() {
  return Library().usable();
}

}  // namespace zu10
