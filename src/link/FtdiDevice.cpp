// The unit's chip through libftdi1 (over libusb), when the build found it.
#include "link/Backends.h"

#ifdef ZU10_HAVE_LIBFTDI
#include <ftdi.h>

#include <thread>
#endif

namespace zu10 {

#ifdef ZU10_HAVE_LIBFTDI
namespace {
class FtdiDevice : public FtDevice {
 public:
  ~FtdiDevice() override { Close(); }

  // Opens the first FTDI device whose description string matches.
  FT_STATUS OpenEx(const std::string& description, uint32_t) override {
    if (ctx_) return FT_DEVICE_NOT_OPENED;
    ftdi_context* ctx = ftdi_new();
    if (!ctx) return FT_OTHER_ERROR;
    ftdi_device_list* list = nullptr;
    bool opened = false;
    if (ftdi_usb_find_all(ctx, &list, 0, 0) > 0) {
      for (ftdi_device_list* d = list; d && !opened; d = d->next) {
        char desc[128] = {0};
        if (ftdi_usb_get_strings(ctx, d->dev, nullptr, 0, desc, sizeof desc, nullptr, 0) < 0)
          continue;
        if (description == desc) opened = ftdi_usb_open_dev(ctx, d->dev) == 0;
      }
    }
    if (list) ftdi_list_free(&list);
    if (!opened) {
      ftdi_free(ctx);
      return FT_DEVICE_NOT_FOUND;
    }
    ctx_ = ctx;
    // The chip otherwise holds a lone acknowledgement for 16 ms before sending it.
    ftdi_set_latency_timer(ctx_, 2);
    ftdi_tcioflush(ctx_);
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
    int n =
        ftdi_write_data(ctx_, static_cast<const unsigned char*>(buffer), static_cast<int>(count));
    if (n < 0) return FT_IO_ERROR;
    if (written) *written = static_cast<uint32_t>(n);
    return FT_OK;
  }

  // libftdi answers at once with what the chip holds; wait up to the read
  // time-out by asking again.
  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (!ctx_) return FT_INVALID_HANDLE;
    auto* p = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    const uint64_t deadline = SteadyNowMs() + readTimeoutMs_;
    for (;;) {
      int n = ftdi_read_data(ctx_, p + done, static_cast<int>(count - done));
      if (n < 0) {
        if (read) *read = done;
        return done ? FT_OK : FT_IO_ERROR;
      }
      done += static_cast<uint32_t>(n);
      if (done >= count || SteadyNowMs() >= deadline) break;
      if (n == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (read) *read = done;
    return FT_OK;
  }

  FT_STATUS Close() override {
    if (!ctx_) return FT_INVALID_HANDLE;
    ftdi_usb_close(ctx_);
    ftdi_free(ctx_);
    ctx_ = nullptr;
    return FT_OK;
  }

  uint64_t NowMs() override { return SteadyNowMs(); }

 private:
  ftdi_context* ctx_ = nullptr;
  uint32_t readTimeoutMs_ = 0;
};
}  // namespace

std::unique_ptr<FtDevice> MakeFtdiDevice() {
  return std::make_unique<FtdiDevice>();
}
bool FtdiBackendBuilt() {
  return true;
}
#else
std::unique_ptr<FtDevice> MakeFtdiDevice() {
  return MakeAbsentDevice();
}
bool FtdiBackendBuilt() {
  return false;
}
#endif

}  // namespace zu10
