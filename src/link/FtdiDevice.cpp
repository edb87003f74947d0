// The unit's chip through libftdi1 (over libusb), when the build found it.
#include "link/Backends.h"

#ifdef ZU10_HAVE_LIBFTDI
#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#endif

namespace zu10 {

namespace {
constexpr char kFtdiName[] = "ftdi";
}  // namespace

#ifdef ZU10_HAVE_LIBFTDI
namespace {
// Calls visit(device, description, serial number) for each FTDI chip present
// until it answers false. A chip whose strings cannot be read (another
// program or driver holds it, or the user may not open it) is passed over.
template <class F>
void ForEachChip(ftdi_context* ctx, F&& visit) {
  ftdi_device_list* list = nullptr;
  if (ftdi_usb_find_all(ctx, &list, 0, 0) > 0) {
    for (ftdi_device_list* d = list; d; d = d->next) {
      char desc[128] = {0}, serial[128] = {0};
      if (ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, desc, sizeof desc, serial, sizeof serial) <
          0)
        continue;
      if (!visit(d->dev, std::string(desc), std::string(serial))) break;
    }
  }
  if (list) ftdi_list_free(&list);
}

// The chip holds only 256 bytes for the host, 22 ms at 115200 baud, and
// loses what comes after. So while the chip is open its bulk-in endpoint
// always has requests waiting at the host controller, which takes the
// chip's packets into them whether or not this program is running at the
// time; a thread of ours only hands the filled requests over and submits
// them again. Each request ends at the chip's next packet: a whole one, or
// what the chip holds when its latency timer runs out. So the requests
// waiting cover kQueued whole packets of an answer, and a pause of the
// program of kQueued latency timers where the unit sends nothing.
constexpr int kQueued = 128;
constexpr int kRequestBytes = 512;
constexpr int kLookMs = 4;  // how often the thread looks for ended requests
// While the program waits for an answer the chip sends what it holds after
// 2 ms (otherwise it holds a lone acknowledgement for 16 ms). While nothing
// is awaited (the program is sending) its timer is 16 ms: every answer, even
// one of the two status bytes alone, costs the host a round trip of a
// request, and at 2 ms these took the processor from the program's own
// transfers (on a slow machine a write took three times as long); and an
// answer that comes while the program is held fills each waiting request
// with a whole packet instead of 2 ms' worth.
constexpr unsigned char kAnswerLatencyMs = 2;
constexpr unsigned char kIdleLatencyMs = 16;
constexpr uint8_t kLineOverrun = 0x02;  // second status byte of a packet: the chip lost bytes

class FtdiDevice : public FtDevice {
 public:
  explicit FtdiDevice(std::string serial) : serial_(std::move(serial)) {}
  ~FtdiDevice() override { Close(); }

  // Opens the first FTDI device whose description string matches, and whose
  // serial number is the one asked for when the link names one.
  FT_STATUS OpenEx(const std::string& description, uint32_t) override {
    if (ctx_) return FT_DEVICE_NOT_OPENED;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return FT_OTHER_ERROR;
    // The kernel's serial driver goes back to the chip when the program lets
    // go of it (libftdi1's default leaves /dev/ttyUSB0 gone until the unit is
    // plugged in again).
    ctx->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    bool opened = false;
    ForEachChip(ctx, [&](libusb_device* dev, const std::string& desc, const std::string& serial) {
      if (desc != description || (!serial_.empty() && serial != serial_)) return true;
      opened = ftdi_usb_open_dev(ctx, dev) == 0;
      return !opened;
    });
    if (!opened) {
      ftdi_free(ctx);
      return FT_DEVICE_NOT_FOUND;
    }
    ctx_ = ctx;
    latencyMs_ = 0;
    SetLatency(kIdleLatencyMs);
    // The chip's input is emptied here, once at open, as every backend does:
    // whatever it held from before this open is not an answer. It is never
    // emptied before a command; an answer is whatever arrives next.
    ftdi_tcioflush(ctx_);
    if (!StartReading()) {
      Close();
      return FT_IO_ERROR;
    }
    return FT_OK;
  }

  FT_STATUS SetBaudRate(uint32_t baud) override {
    if (!ctx_) return FT_INVALID_HANDLE;
    return ftdi_set_baudrate(ctx_, static_cast<int>(baud)) == 0 ? FT_OK : FT_INVALID_BAUD_RATE;
  }

  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override {
    if (!ctx_) return FT_INVALID_HANDLE;
    if ((wordLength != 7 && wordLength != 8) || stopBits > 2 || parity > 4)
      return FT_INVALID_PARAMETER;
    int r = ftdi_set_line_property(ctx_, static_cast<ftdi_bits_type>(wordLength),
                                   static_cast<ftdi_stopbits_type>(stopBits),
                                   static_cast<ftdi_parity_type>(parity));
    return r == 0 ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS SetFlowControl(uint16_t flow, uint8_t, uint8_t) override {
    if (!ctx_) return FT_INVALID_HANDLE;
    return ftdi_setflowctrl(ctx_, flow) == 0 ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
    if (!ctx_) return FT_INVALID_HANDLE;
    readTimeoutMs_ = readMs;
    ctx_->usb_write_timeout = writeMs == 0 ? 5000 : static_cast<int>(writeMs);
    return FT_OK;
  }

  FT_STATUS SetChars(uint8_t eventChar, uint8_t eventEnable, uint8_t errorChar,
                     uint8_t errorEnable) override {
    if (!ctx_) return FT_INVALID_HANDLE;
    if (ftdi_set_event_char(ctx_, eventChar, eventEnable) != 0) return FT_IO_ERROR;
    return ftdi_set_error_char(ctx_, errorChar, errorEnable) == 0 ? FT_OK : FT_IO_ERROR;
  }

  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    if (written) *written = 0;
    if (!ctx_) return FT_INVALID_HANDLE;
    SetLatency(kIdleLatencyMs);
    int n =
        ftdi_write_data(ctx_, static_cast<const unsigned char*>(buffer), static_cast<int>(count));
    if (n < 0) return FT_IO_ERROR;
    if (written) *written = static_cast<uint32_t>(n);
    return FT_OK;
  }

  // Waits up to the read time-out for count bytes of what the chip's
  // requests brought, handling libusb's events itself meanwhile (a hand-over
  // from the thread would cost a switch of threads for every answer); a chip
  // that is gone reads as an I/O error once its bytes are taken.
  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (!ctx_) return FT_INVALID_HANDLE;
    SetLatency(kAnswerLatencyMs);
    const uint64_t deadline = SteadyNowMs() + readTimeoutMs_;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (received_.size() >= count || gone_) break;
      }
      const uint64_t now = SteadyNowMs();
      if (now >= deadline) break;
      timeval tv{0, static_cast<suseconds_t>(std::min<uint64_t>(deadline - now, 10) * 1000)};
      libusb_handle_events_timeout_completed(ctx_->usb_ctx, &tv, nullptr);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(received_.size()));
    std::copy_n(received_.begin(), n, static_cast<unsigned char*>(buffer));
    received_.erase(received_.begin(), received_.begin() + n);
    if (read) *read = n;
    return n == 0 && gone_ ? FT_IO_ERROR : FT_OK;
  }

  FT_STATUS Close() override {
    if (!ctx_) return FT_INVALID_HANDLE;
    StopReading();
    ftdi_usb_close(ctx_);
    ftdi_free(ctx_);
    ctx_ = nullptr;
    return FT_OK;
  }

  bool TakeOverrun() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(overrun_, false);
  }

  uint64_t NowMs() override { return SteadyNowMs(); }

 private:
  // The chip's latency timer, set only when it changes. A chip that does not
  // take it keeps what it had, which only delays its answers; it is not
  // asked again until the other value is wanted.
  void SetLatency(unsigned char ms) {
    if (latencyMs_ == ms) return;
    ftdi_set_latency_timer(ctx_, ms);
    latencyMs_ = ms;
  }

  // Submits the waiting requests and starts the thread that handles their
  // ends; false when not one request could be submitted.
  bool StartReading() {
    const int packet = ctx_->max_packet_size > 2 ? static_cast<int>(ctx_->max_packet_size) : 64;
    packetSize_ = packet;
    stopping_ = gone_ = overrun_ = false;
    received_.clear();
    buffers_.assign(kQueued, std::vector<unsigned char>(kRequestBytes));
    for (int i = 0; i < kQueued; ++i) {
      libusb_transfer* t = libusb_alloc_transfer(0);
      if (!t) break;
      requests_.push_back(t);
      libusb_fill_bulk_transfer(t, ctx_->usb_dev, static_cast<unsigned char>(ctx_->out_ep),
                                buffers_[static_cast<size_t>(i)].data(), kRequestBytes,
                                &FtdiDevice::RequestEnded, this, 0);
      if (libusb_submit_transfer(t) != 0) break;
      std::lock_guard<std::mutex> lock(mutex_);
      ++waiting_;
    }
    if (waiting_ == 0) {
      FreeRequests();
      return false;
    }
    events_ = std::thread([this] { HandleEvents(); });
    return true;
  }

  // Cancels the requests still waiting and waits until every one has ended.
  void StopReading() {
    if (!events_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    for (libusb_transfer* t : requests_) libusb_cancel_transfer(t);  // an ended one: NOT_FOUND
    events_.join();
    FreeRequests();
  }

  void FreeRequests() {
    for (libusb_transfer* t : requests_) libusb_free_transfer(t);
    requests_.clear();
  }

  // Submits the ended requests again while the program is busy elsewhere.
  // It only looks every few milliseconds, without waiting inside libusb, so
  // that the program's own transfers handle their events themselves instead
  // of waiting for this thread to hand each one over.
  void HandleEvents() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_ == 0) return;
      }
      timeval now{0, 0};
      libusb_handle_events_timeout_completed(ctx_->usb_ctx, &now, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
    }
  }

  // A request ended (on whichever thread handles libusb's events): its
  // packets' data bytes join what was received, the overrun flag of their
  // status bytes is kept, and the request waits again.
  static void LIBUSB_CALL RequestEnded(libusb_transfer* t) {
    auto* self = static_cast<FtdiDevice*>(t->user_data);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (t->status == LIBUSB_TRANSFER_COMPLETED) {
      for (int at = 0; at < t->actual_length; at += self->packetSize_) {
        if (at + 1 < t->actual_length && (t->buffer[at + 1] & kLineOverrun)) self->overrun_ = true;
        const int end = std::min(at + self->packetSize_, t->actual_length);
        for (int i = at + 2; i < end; ++i) self->received_.push_back(t->buffer[i]);
      }
    } else if (t->status != LIBUSB_TRANSFER_TIMED_OUT && t->status != LIBUSB_TRANSFER_CANCELLED) {
      self->gone_ = true;  // unplugged, or the endpoint failed
    }
    if (self->stopping_ || self->gone_ || t->status == LIBUSB_TRANSFER_CANCELLED ||
        libusb_submit_transfer(t) != 0) {
      --self->waiting_;
      if (!self->stopping_ && t->status != LIBUSB_TRANSFER_CANCELLED) self->gone_ = true;
    }
  }

  std::string serial_;
  ftdi_context* ctx_ = nullptr;
  uint32_t readTimeoutMs_ = 0;
  unsigned char latencyMs_ = 0;  // the chip's latency timer as last set
  int packetSize_ = 64;
  std::vector<std::vector<unsigned char>> buffers_;
  std::vector<libusb_transfer*> requests_;
  std::thread events_;
  std::mutex mutex_;  // guards what the requests' ends change, below
  std::deque<unsigned char> received_;
  int waiting_ = 0;  // requests submitted and not ended for good
  bool stopping_ = false;
  bool gone_ = false;
  bool overrun_ = false;
};
}  // namespace

std::unique_ptr<FtDevice> MakeFtdiDevice(const std::string& serial) {
  return std::make_unique<FtdiDevice>(serial);
}

std::vector<UnitPort> ListFtdiUnits(const std::string& description) {
  std::vector<UnitPort> units;
  ftdi_context* ctx = ftdi_new();
  if (!ctx) return units;
  ForEachChip(ctx, [&](libusb_device* dev, const std::string& desc, const std::string& serial) {
    if (desc == description)
      units.push_back({std::string(kFtdiName) + ":serial=" + serial, serial,
                       "usb " + std::to_string(libusb_get_bus_number(dev)) + ":" +
                           std::to_string(libusb_get_device_address(dev))});
    return true;
  });
  ftdi_free(ctx);
  return units;
}
bool FtdiBackendBuilt() {
  return true;
}
std::vector<LinkFailure> ExplainFtdi(const std::string& description, const std::string& serial) {
  std::vector<LinkFailure> failures;
  auto fail = [&](const std::string& reason, const std::string& fix = "") {
    failures.push_back({kFtdiName, reason, fix});
  };
  // A chip that is there but cannot be opened.
  auto held = [&](const std::string& reason, const std::string& fix = "") {
    failures.push_back({kFtdiName, reason, fix, true});
  };
  ftdi_context* ctx = ftdi_new();
  if (!ctx) {
    fail("libftdi1 cannot start libusb");
    return failures;
  }
  ctx->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;  // as OpenEx: the driver comes back
  ftdi_device_list* list = nullptr;
  const int count = ftdi_usb_find_all(ctx, &list, 0, 0);
  bool matched = false;
  for (ftdi_device_list* d = list; d; d = d->next) {
    const std::string at = "the FTDI chip at usb " + std::to_string(libusb_get_bus_number(d->dev)) +
                           ":" + std::to_string(libusb_get_device_address(d->dev));
    libusb_device_handle* handle = nullptr;
    const int r = libusb_open(d->dev, &handle);
    if (r == LIBUSB_ERROR_ACCESS) {
      held("permission denied on " + at, kUdevFix);
      continue;
    }
    if (r < 0) {
      held(at + " cannot be opened (" + libusb_error_name(r) + ")");
      continue;
    }
    libusb_close(handle);
    char desc[128] = {0}, ser[128] = {0};
    if (ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, desc, sizeof desc, ser, sizeof ser) < 0) {
      held("the strings of " + at + " cannot be read");
      continue;
    }
    if (description != desc || (!serial.empty() && serial != ser)) continue;
    matched = true;
    const int opened = ftdi_usb_open_dev(ctx, d->dev);
    if (opened == 0) {
      ftdi_usb_close(ctx);
    } else if (opened == -8) {
      held("permission denied on " + at, kUdevFix);
    } else {
      held("the unit's chip at usb " + std::to_string(libusb_get_bus_number(d->dev)) + ":" +
               std::to_string(libusb_get_device_address(d->dev)) +
               " is held by another program or driver",
           "close the program that uses it");
    }
  }
  if (list) ftdi_list_free(&list);
  ftdi_free(ctx);
  if (!matched && failures.empty()) {
    std::string what =
        "\"" + description + "\"" + (serial.empty() ? "" : " and serial number " + serial);
    fail(count < 0    ? "libusb cannot list the USB devices"
         : count == 0 ? "no FTDI chip is plugged in"
                      : "no FTDI chip with the description " + what);
  }
  return failures;
}
#else
std::vector<LinkFailure> ExplainFtdi(const std::string&, const std::string&) {
  return {{kFtdiName, "this build has no libftdi1", ""}};
}
std::unique_ptr<FtDevice> MakeFtdiDevice(const std::string&) {
  return MakeAbsentDevice();
}
std::vector<UnitPort> ListFtdiUnits(const std::string&) {
  return {};
}
bool FtdiBackendBuilt() {
  return false;
}
#endif

LinkKind FtdiLink() {
  return {
      .name = kFtdiName,
      .forms = "ftdi, ftdi:serial=S",
      .help = "libftdi1 over libusb",
      .listOrder = 40,
      .argument = LinkKind::Argument::Serial,
      .available = FtdiBackendBuilt,
      .open = [](const std::string& argument) { return MakeFtdiDevice(LinkSerialOf(argument)); },
      .autoOrder = 3,
      .openUnit = [](const std::string&,
                     const std::string& serial) { return MakeFtdiDevice(serial); },
      .list = [](const std::string&,
                 const std::string&) { return ListFtdiUnits(kUnitDescription); },
      .explain = [](const std::string&,
                    const std::string& serial) { return ExplainFtdi(kUnitDescription, serial); }};
}

}  // namespace zu10
