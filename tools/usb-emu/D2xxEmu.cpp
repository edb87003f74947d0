// A stand-in for the chip vendor's D2XX library (libftd2xx.so) over the
// emulated FT232R chips of ZU10_USB_EMU, with the vendor's documented
// behaviour for the calls a serial-line program makes: enumeration, open by
// description, serial number or location, the line set-up, time-outs, event
// and error characters, queue status, read with time-out, write, purge and
// close. The driver side polls the chip's bulk-in endpoint as the vendor's
// driver does and keeps what came in a queue of its own.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "EmuChip.h"

using zu10::usbemu::Bench;
using zu10::usbemu::Chip;

namespace {

using FT_STATUS = unsigned long;
using DWORD = uint32_t;
using FT_HANDLE = void*;

constexpr FT_STATUS FT_OK = 0, FT_INVALID_HANDLE = 1, FT_DEVICE_NOT_FOUND = 2,
                    FT_DEVICE_NOT_OPENED = 3, FT_IO_ERROR = 4, FT_INVALID_PARAMETER = 6,
                    FT_INVALID_BAUD_RATE = 7;
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1, FT_OPEN_BY_DESCRIPTION = 2,
                FT_OPEN_BY_LOCATION = 4;
constexpr DWORD FT_PURGE_RX = 1, FT_PURGE_TX = 2;
constexpr DWORD FT_FLAGS_OPENED = 1;
constexpr DWORD FT_DEVICE_232R = 5;
constexpr uint8_t kVendorOut = 0x40;

using Guard = std::lock_guard<std::recursive_mutex>;

struct Handle {
  Chip* chip;
  DWORD readTimeoutMs = 0;  // 0: wait until every byte asked for came
  std::deque<uint8_t> queue;  // bytes the driver has taken from the chip
};

// A handle the library gave out and has not closed.
Handle* Valid(FT_HANDLE h) {
  static_assert(sizeof(FT_HANDLE) >= sizeof(Handle*));
  auto* handle = static_cast<Handle*>(h);
  return handle && handle->chip ? handle : nullptr;
}

DWORD Location(size_t index) {
  return static_cast<DWORD>(0x1000 + index + 2);  // bus 1, port after the root hub's
}

// One poll of the chip's bulk-in endpoint, waiting at most maxWaitUs.
void Poll(Handle& h, uint64_t maxWaitUs) {
  uint8_t packets[4096];
  const size_t n = h.chip->Read(packets, sizeof packets, maxWaitUs);
  for (size_t at = 0; at < n; at += zu10::usbemu::kPacketSize) {
    const size_t end = std::min(n, at + zu10::usbemu::kPacketSize);
    for (size_t i = at + 2; i < end; ++i) h.queue.push_back(packets[i]);
  }
}

// One poll of the chip's bulk-in endpoint as Poll makes it, but with the
// library's lock let go while the chip has nothing to answer yet, so that the
// calls for other chips go on meanwhile. The chip's own state is only looked
// at under the lock.
void AwaitPoll(Handle& h, std::unique_lock<std::recursive_mutex>& lock, uint64_t maxWaitUs) {
  const uint64_t since = zu10::usbemu::NowUs();
  for (;;) {
    const uint64_t now = zu10::usbemu::NowUs();
    if (now - since >= maxWaitUs || !h.chip->plugged() || h.chip->InReady(since, now)) break;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    lock.lock();
  }
  Poll(h, 0);
}

// When ZU10_D2XX_TRACE names a file, the reads and writes of the library go
// there, one line each in the order they happen: "SERIAL read" when a read
// begins, "SERIAL read-end" when it ends, "SERIAL write". A test tells from
// it which calls for one chip ran while a read for another waited.
void Trace(const Handle& h, const char* what) {
  static const char* const path = std::getenv("ZU10_D2XX_TRACE");
  if (!path || !*path) return;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", h.chip->options().serial.c_str(), what);
    std::fclose(f);
  }
}

// Sets the chip's line through its vendor requests, as the vendor's driver does.
bool Request(Handle& h, uint8_t request, uint16_t value, uint16_t index) {
  return h.chip->Control(kVendorOut, request, value, index, nullptr, 0) >= 0;
}

// The FT232R divisor for a baud rate: a 3 MHz clock divided in eighths.
bool EncodeDivisor(uint32_t baud, uint16_t& value, uint16_t& index) {
  static const uint32_t kCode[8] = {0, 3, 2, 4, 1, 5, 6, 7};
  if (baud < 183 || baud > 3000000) return false;
  uint32_t encoded;
  if (baud >= 3000000) {
    encoded = 0;
  } else if (baud >= 2000000) {
    encoded = 1;
  } else {
    const uint32_t eighths = static_cast<uint32_t>((3000000ull * 8 + baud / 2) / baud);
    if (eighths < 16 || eighths > 0x1FFFF) return false;
    encoded = (eighths >> 3) | (kCode[eighths & 7] << 14);
  }
  value = static_cast<uint16_t>(encoded & 0xFFFF);
  index = static_cast<uint16_t>(encoded >> 16);
  return true;
}

FT_STATUS Open(Chip& chip, FT_HANDLE* out) {
  if (chip.options().noAccess || !chip.Open()) return FT_DEVICE_NOT_OPENED;
  if (!chip.Claim()) {
    chip.Close();
    return FT_DEVICE_NOT_OPENED;
  }
  auto* h = new Handle();
  h->chip = &chip;
  // The driver starts every open from the chip's defaults.
  uint16_t value = 0, index = 0;
  EncodeDivisor(9600, value, index);
  Request(*h, 0x00, 0, 0);
  Request(*h, 0x03, value, index);
  Request(*h, 0x04, 8, 0);
  Request(*h, 0x02, 0, 0);
  Request(*h, 0x09, 16, 0);
  *out = h;
  return FT_OK;
}

}  // namespace

extern "C" {

#ifdef _WIN32
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

EXPORT FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
  Guard guard(Bench::Lock());
  if (!count) return FT_INVALID_PARAMETER;
  DWORD n = 0;
  for (auto& chip : Bench::Current().chips()) n += chip->plugged() ? 1 : 0;
  *count = n;
  return FT_OK;
}

// The details of the index-th chip present; text buffers as the vendor's:
// 16 bytes for the serial number, 64 for the description.
EXPORT FT_STATUS FT_GetDeviceInfoDetail(DWORD index, DWORD* flags, DWORD* type, DWORD* id,
                                        DWORD* location, void* serial, void* description,
                                        FT_HANDLE* handle) {
  Guard guard(Bench::Lock());
  auto& chips = Bench::Current().chips();
  DWORD seen = 0;
  for (size_t i = 0; i < chips.size(); ++i) {
    Chip& chip = *chips[i];
    if (!chip.plugged() || seen++ != index) continue;
    if (flags) *flags = chip.claimed() || chip.options().held ? FT_FLAGS_OPENED : 0;
    if (type) *type = FT_DEVICE_232R;
    if (id) *id = (DWORD{zu10::usbemu::kVendorId} << 16) | zu10::usbemu::kProductId;
    if (location) *location = Location(i);
    if (serial) std::snprintf(static_cast<char*>(serial), 16, "%s", chip.options().serial.c_str());
    if (description)
      std::snprintf(static_cast<char*>(description), 64, "%s", chip.options().product.c_str());
    if (handle) *handle = nullptr;
    return FT_OK;
  }
  return FT_DEVICE_NOT_FOUND;
}

EXPORT FT_STATUS FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
  Guard guard(Bench::Lock());
  if (!handle || !arg) return FT_INVALID_PARAMETER;
  *handle = nullptr;
  auto& chips = Bench::Current().chips();
  for (size_t i = 0; i < chips.size(); ++i) {
    Chip& chip = *chips[i];
    if (!chip.plugged()) continue;
    bool match = false;
    if (flags == FT_OPEN_BY_DESCRIPTION)
      match = chip.options().product == static_cast<const char*>(arg);
    else if (flags == FT_OPEN_BY_SERIAL_NUMBER)
      match = chip.options().serial == static_cast<const char*>(arg);
    else if (flags == FT_OPEN_BY_LOCATION)
      match = Location(i) == static_cast<DWORD>(reinterpret_cast<uintptr_t>(arg));
    else
      return FT_INVALID_PARAMETER;
    if (match) return Open(chip, handle);
  }
  return FT_DEVICE_NOT_FOUND;
}

EXPORT FT_STATUS FT_Open(int index, FT_HANDLE* handle) {
  Guard guard(Bench::Lock());
  if (!handle || index < 0) return FT_INVALID_PARAMETER;
  int seen = 0;
  for (auto& chip : Bench::Current().chips())
    if (chip->plugged() && seen++ == index) return Open(*chip, handle);
  return FT_DEVICE_NOT_FOUND;
}

EXPORT FT_STATUS FT_Close(FT_HANDLE handle) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  h->chip->Release();
  h->chip->Close();
  h->chip = nullptr;
  delete h;
  return FT_OK;
}

EXPORT FT_STATUS FT_SetBaudRate(FT_HANDLE handle, unsigned long baud) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  uint16_t value = 0, index = 0;
  if (baud > UINT32_MAX || !EncodeDivisor(static_cast<uint32_t>(baud), value, index))
    return FT_INVALID_BAUD_RATE;
  return Request(*h, 0x03, value, index) ? FT_OK : FT_IO_ERROR;
}

EXPORT FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, unsigned char wordLength,
                                           unsigned char stopBits, unsigned char parity) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4)
    return FT_INVALID_PARAMETER;
  const uint16_t value = static_cast<uint16_t>(wordLength | (parity << 8) | (stopBits << 11));
  return Request(*h, 0x04, value, 0) ? FT_OK : FT_IO_ERROR;
}

EXPORT FT_STATUS FT_SetFlowControl(FT_HANDLE handle, unsigned short flow, unsigned char xon,
                                   unsigned char xoff) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  if (flow != 0 && flow != 0x100 && flow != 0x200 && flow != 0x400) return FT_INVALID_PARAMETER;
  return Request(*h, 0x02, static_cast<uint16_t>(xon | (xoff << 8)), flow) ? FT_OK : FT_IO_ERROR;
}

EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  h->readTimeoutMs = readMs;
  return FT_OK;
}

EXPORT FT_STATUS FT_SetChars(FT_HANDLE handle, unsigned char eventChar, unsigned char eventEnable,
                             unsigned char errorChar, unsigned char errorEnable) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  const bool ok = Request(*h, 0x06, static_cast<uint16_t>(eventChar | ((eventEnable & 1) << 8)), 0) &&
                  Request(*h, 0x07, static_cast<uint16_t>(errorChar | ((errorEnable & 1) << 8)), 0);
  return ok ? FT_OK : FT_IO_ERROR;
}

EXPORT FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, unsigned char ms) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  return ms >= 2 && Request(*h, 0x09, ms, 0) ? FT_OK : FT_INVALID_PARAMETER;
}

EXPORT FT_STATUS FT_GetLatencyTimer(FT_HANDLE handle, unsigned char* ms) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!ms) return FT_INVALID_PARAMETER;
  *ms = h->chip->latencyMs();
  return FT_OK;
}

EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  h->queue.clear();
  return Request(*h, 0x00, 0, 0) ? FT_OK : FT_IO_ERROR;
}

EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  if (mask & ~(FT_PURGE_RX | FT_PURGE_TX)) return FT_INVALID_PARAMETER;
  if (mask & FT_PURGE_RX) h->queue.clear();
  h->chip->Purge(mask & FT_PURGE_RX, mask & FT_PURGE_TX);
  return FT_OK;
}

EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (!h) return FT_INVALID_HANDLE;
  if (!rxBytes) return FT_INVALID_PARAMETER;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  Poll(*h, 0);
  *rxBytes = static_cast<DWORD>(h->queue.size());
  return FT_OK;
}

EXPORT FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, DWORD count, DWORD* written) {
  Guard guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (written) *written = 0;
  if (!h) return FT_INVALID_HANDLE;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  if (!h->chip->plugged()) return FT_IO_ERROR;
  Trace(*h, "write");
  const size_t allowed = std::min<size_t>(count, Bench::Current().Allowance());
  h->chip->Write(static_cast<const uint8_t*>(buffer), allowed);
  if (written) *written = static_cast<DWORD>(allowed);
  return allowed == count ? FT_OK : FT_IO_ERROR;
}

// Waits until count bytes came or the read time-out ran out; a time-out is
// not an error: the count read tells it. The library's lock is let go while
// the read waits, as the vendor's library serves each unit on its own: a
// read waiting for one unit never holds up the calls for another.
EXPORT FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* read) {
  std::unique_lock<std::recursive_mutex> guard(Bench::Lock());
  Handle* h = Valid(handle);
  if (read) *read = 0;
  if (!h) return FT_INVALID_HANDLE;
  if (!buffer && count) return FT_INVALID_PARAMETER;
  // The read's end is traced before the lock is let go.
  struct Traced {
    Handle& h;
    explicit Traced(Handle& handle) : h(handle) { Trace(h, "read"); }
    ~Traced() { Trace(h, "read-end"); }
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;
  } traced(*h);
  auto* out = static_cast<uint8_t*>(buffer);
  const uint64_t start = zu10::usbemu::NowUs();
  const uint64_t deadline = start + uint64_t{h->readTimeoutMs} * 1000;
  DWORD done = 0;
  for (;;) {
    while (done < count && !h->queue.empty()) {
      out[done++] = h->queue.front();
      h->queue.pop_front();
    }
    if (read) *read = done;
    if (done == count) return FT_OK;
    if (!h->chip->plugged()) return FT_IO_ERROR;
    const uint64_t now = zu10::usbemu::NowUs();
    if (h->readTimeoutMs != 0 && now >= deadline) return FT_OK;
    const uint64_t wait = h->readTimeoutMs == 0 ? 1000000 : deadline - now;
    AwaitPoll(*h, guard, wait);
  }
}

EXPORT FT_STATUS FT_GetLibraryVersion(DWORD* version) {
  if (!version) return FT_INVALID_PARAMETER;
  *version = 0x00010426;
  return FT_OK;
}

}  // extern "C"
