// A stand-in for libusb-1.0, loaded with LD_PRELOAD ahead of the real one, so
// that libftdi1 (and the program above it, unchanged) meets the emulated
// FT232R chips of ZU10_USB_EMU instead of the USB bus. It answers the calls
// libftdi1 makes: device list and descriptors, string descriptors, open,
// claim, the chip's vendor requests, bulk transfers, and the asynchronous
// transfer calls with their event handling.
#include <libusb.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "EmuChip.h"

using zu10::usbemu::Bench;
using zu10::usbemu::Chip;

struct libusb_context {};

struct libusb_device {
  Chip* chip;
  uint8_t address;
  int refs;
};

struct libusb_device_handle {
  libusb_device* device;
  bool claimed;
  bool autoDetach = false;  // claim detaches the kernel's driver, release attaches it again
  bool reattach = false;    // this handle's claim detached it
};

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr uint8_t kEndpointIn = 0x81, kEndpointOut = 0x02;
constexpr unsigned kDefaultWaitMs = 5000;
enum StringIndex : uint8_t { kManufacturer = 1, kProduct = 2, kSerial = 3 };

libusb_context* DefaultContext() {
  static libusb_context context;
  return &context;
}

// The asynchronous transfers, as libusb has them: a submitted transfer is in
// the host controller's hands at once, and a bulk-in transfer takes the
// chip's answer when the chip gives it, whether or not the program is
// running then; event handling only hands the finished transfers to their
// callbacks. Here the host controller is followed when the program next
// calls the library: CatchUp answers each waiting bulk-in transfer at the
// moment the chip would have answered it, in the order they were submitted.
struct InFlight {
  libusb_transfer* transfer;
  uint64_t submittedUs;
  bool cancelled = false;
};
std::vector<InFlight>& Submitted() {
  static std::vector<InFlight> transfers;
  return transfers;
}
std::vector<libusb_transfer*>& Finished() {  // awaiting their callbacks
  static std::vector<libusb_transfer*> transfers;
  return transfers;
}

void Finish(libusb_transfer* t, libusb_transfer_status status) {
  t->status = status;
  Finished().push_back(t);
}

// Answers the transfers that the chips have answered by nowUs. Holds the bench.
void CatchUp(uint64_t nowUs) {
  auto& submitted = Submitted();
  // When each handle's bulk-in endpoint took its last answer: the next
  // request waits from then; a request still waiting holds up those after it.
  std::vector<std::pair<libusb_device_handle*, uint64_t>> endpointFree;
  std::vector<libusb_device_handle*> waiting;
  std::vector<InFlight> still;
  for (InFlight& f : submitted) {
    libusb_transfer* t = f.transfer;
    libusb_device_handle* handle = t->dev_handle;
    Chip& chip = *handle->device->chip;
    t->actual_length = 0;
    if (f.cancelled) {
      Finish(t, LIBUSB_TRANSFER_CANCELLED);
      continue;
    }
    if (!chip.plugged()) {
      Finish(t, LIBUSB_TRANSFER_NO_DEVICE);
      continue;
    }
    if (!handle->claimed) {
      Finish(t, LIBUSB_TRANSFER_ERROR);
      continue;
    }
    if (std::find(waiting.begin(), waiting.end(), handle) != waiting.end()) {
      still.push_back(f);
      continue;
    }
    auto free = std::find_if(endpointFree.begin(), endpointFree.end(),
                             [&](const auto& e) { return e.first == handle; });
    const uint64_t since =
        free == endpointFree.end() ? f.submittedUs : std::max(f.submittedUs, free->second);
    const std::optional<uint64_t> at = chip.AnswerTime(since, nowUs);
    if (!at) {
      if (t->timeout != 0 && nowUs >= since + t->timeout * 1000ull) {
        Finish(t, LIBUSB_TRANSFER_TIMED_OUT);
      } else {
        waiting.push_back(handle);
        still.push_back(f);
      }
      continue;
    }
    const size_t n = chip.Answer(t->buffer, static_cast<size_t>(t->length), *at);
    t->actual_length = static_cast<int>(n);
    if (free == endpointFree.end())
      endpointFree.emplace_back(handle, *at);
    else
      free->second = *at;
    Finish(t, n == 0                    ? LIBUSB_TRANSFER_OVERFLOW
              : chip.plugged() || n > 2 ? LIBUSB_TRANSFER_COMPLETED
                                        : LIBUSB_TRANSFER_NO_DEVICE);
    // The program is held here, holding the bench (pause-in=): the requests
    // still waiting are answered afterwards at the moments the chip gave
    // its packets, as the host took them meanwhile.
    if (chip.TakePauseIn())
      std::this_thread::sleep_for(std::chrono::milliseconds(chip.options().pauseInMs));
  }
  submitted.swap(still);
}

// The program is held after sending the chip's pause byte (pause-after=):
// the caller holds the bench meanwhile, so that no thread of the program gets
// into the library (none hands requests over or submits them again), as
// none runs while the computer holds the program.
void PauseAfter(const Chip& chip, const unsigned char* data, int length) {
  const int byte = chip.options().pauseByte;
  if (byte < 0 || !data || length <= 0) return;
  if (std::find(data, data + length, static_cast<unsigned char>(byte)) == data + length) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(chip.options().pauseMs));
}

// The kernel's serial driver on a chip: bound while the chip's driver file
// exists (see ChipOptions::driverPath).
bool DriverBound(const Chip& chip) {
  const std::string& path = chip.options().driverPath;
  return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

bool SetDriverBound(const Chip& chip, bool bound) {
  const std::string& path = chip.options().driverPath;
  if (path.empty()) return false;
  if (!bound) return ::unlink(path.c_str()) == 0;
  FILE* file = std::fopen(path.c_str(), "w");
  return file && std::fclose(file) == 0;
}

libusb_device* NewDevice(Chip* chip, uint8_t address) {
  return new libusb_device{chip, address, 1};
}

void Unref(libusb_device* device) {
  if (device && --device->refs == 0) delete device;
}

// Runs one bulk transfer on the chip; answers a libusb error code.
int Bulk(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
         int* transferred, unsigned timeoutMs) {
  if (transferred) *transferred = 0;
  if (!handle || length < 0) return LIBUSB_ERROR_INVALID_PARAM;
  Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  if (!handle->claimed) return LIBUSB_ERROR_IO;
  if (endpoint == kEndpointOut) {
    chip.Write(data, static_cast<size_t>(length));
    if (transferred) *transferred = length;
    return LIBUSB_SUCCESS;
  }
  if (endpoint != kEndpointIn) return LIBUSB_ERROR_NOT_FOUND;
  // The chip always answers within its latency timer; a time-out shorter
  // than that ends the transfer first.
  const unsigned waitMs = timeoutMs == 0 ? kDefaultWaitMs : timeoutMs;
  size_t n = chip.Read(data, static_cast<size_t>(length), waitMs * 1000ull);
  if (transferred) *transferred = static_cast<int>(n);
  if (n == 0) return LIBUSB_ERROR_OVERFLOW;  // room for not even the status bytes
  return chip.plugged() || n > 2 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

// The configuration of an FT232R: one interface, bulk in 0x81 and bulk out
// 0x02 of 64 bytes.
libusb_config_descriptor* NewConfig() {
  auto* endpoints = new libusb_endpoint_descriptor[2]();
  for (int i = 0; i < 2; ++i) {
    endpoints[i].bLength = LIBUSB_DT_ENDPOINT_SIZE;
    endpoints[i].bDescriptorType = LIBUSB_DT_ENDPOINT;
    endpoints[i].bEndpointAddress = i == 0 ? kEndpointIn : kEndpointOut;
    endpoints[i].bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
    endpoints[i].wMaxPacketSize = zu10::usbemu::kPacketSize;
  }
  auto* setting = new libusb_interface_descriptor();
  setting->bLength = LIBUSB_DT_INTERFACE_SIZE;
  setting->bDescriptorType = LIBUSB_DT_INTERFACE;
  setting->bNumEndpoints = 2;
  setting->bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
  setting->bInterfaceSubClass = 0xFF;
  setting->bInterfaceProtocol = 0xFF;
  setting->iInterface = kProduct;
  setting->endpoint = endpoints;
  auto* interface = new libusb_interface();
  interface->altsetting = setting;
  interface->num_altsetting = 1;
  auto* config = new libusb_config_descriptor();
  config->bLength = LIBUSB_DT_CONFIG_SIZE;
  config->bDescriptorType = LIBUSB_DT_CONFIG;
  config->wTotalLength =
      LIBUSB_DT_CONFIG_SIZE + LIBUSB_DT_INTERFACE_SIZE + 2 * LIBUSB_DT_ENDPOINT_SIZE;
  config->bNumInterfaces = 1;
  config->bConfigurationValue = 1;
  config->bmAttributes = 0xA0;  // bus powered, remote wake-up
  config->MaxPower = 45;        // 90 mA
  config->interface = interface;
  return config;
}

}  // namespace

extern "C" {

#define EXPORT __attribute__((visibility("default")))

EXPORT int libusb_init(libusb_context** context) {
  Guard guard(Bench::Lock());
  Bench::Current();
  if (context) *context = new libusb_context();
  return LIBUSB_SUCCESS;
}

EXPORT void libusb_exit(libusb_context* context) {
  Guard guard(Bench::Lock());
  if (context && context != DefaultContext()) delete context;
}

EXPORT ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
  Guard guard(Bench::Lock());
  auto& chips = Bench::Current().chips();
  std::vector<libusb_device*> present;
  for (size_t i = 0; i < chips.size(); ++i)
    if (chips[i]->plugged())
      present.push_back(NewDevice(chips[i].get(), static_cast<uint8_t>(i + 2)));
  auto** out = new libusb_device*[present.size() + 1];
  std::copy(present.begin(), present.end(), out);
  out[present.size()] = nullptr;
  *list = out;
  return static_cast<ssize_t>(present.size());
}

EXPORT void libusb_free_device_list(libusb_device** list, int unrefDevices) {
  Guard guard(Bench::Lock());
  if (!list) return;
  if (unrefDevices)
    for (libusb_device** d = list; *d; ++d) Unref(*d);
  delete[] list;
}

EXPORT libusb_device* libusb_ref_device(libusb_device* device) {
  Guard guard(Bench::Lock());
  ++device->refs;
  return device;
}

EXPORT void libusb_unref_device(libusb_device* device) {
  Guard guard(Bench::Lock());
  Unref(device);
}

EXPORT uint8_t libusb_get_bus_number(libusb_device*) {
  return 1;
}

EXPORT uint8_t libusb_get_device_address(libusb_device* device) {
  return device->address;
}

EXPORT int libusb_get_device_descriptor(libusb_device*, libusb_device_descriptor* desc) {
  *desc = {};
  desc->bLength = LIBUSB_DT_DEVICE_SIZE;
  desc->bDescriptorType = LIBUSB_DT_DEVICE;
  desc->bcdUSB = 0x0200;
  desc->bMaxPacketSize0 = 8;
  desc->idVendor = zu10::usbemu::kVendorId;
  desc->idProduct = zu10::usbemu::kProductId;
  desc->bcdDevice = zu10::usbemu::kBcdDevice;
  desc->iManufacturer = kManufacturer;
  desc->iProduct = kProduct;
  desc->iSerialNumber = kSerial;
  desc->bNumConfigurations = 1;
  return LIBUSB_SUCCESS;
}

EXPORT int libusb_get_config_descriptor(libusb_device*, uint8_t index,
                                        libusb_config_descriptor** config) {
  if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
  *config = NewConfig();
  return LIBUSB_SUCCESS;
}

EXPORT int libusb_get_active_config_descriptor(libusb_device* device,
                                               libusb_config_descriptor** config) {
  return libusb_get_config_descriptor(device, 0, config);
}

EXPORT void libusb_free_config_descriptor(libusb_config_descriptor* config) {
  if (!config) return;
  delete[] config->interface->altsetting->endpoint;
  delete config->interface->altsetting;
  delete config->interface;
  delete config;
}

EXPORT int libusb_open(libusb_device* device, libusb_device_handle** handle) {
  Guard guard(Bench::Lock());
  Chip& chip = *device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  if (chip.options().noAccess) return LIBUSB_ERROR_ACCESS;
  if (!chip.Open()) return LIBUSB_ERROR_IO;
  ++device->refs;
  *handle = new libusb_device_handle{device, false};
  return LIBUSB_SUCCESS;
}

EXPORT void libusb_close(libusb_device_handle* handle) {
  Guard guard(Bench::Lock());
  if (!handle) return;
  // Transfers left in flight on a closed handle never finish.
  auto& submitted = Submitted();
  submitted.erase(
      std::remove_if(submitted.begin(), submitted.end(),
                     [&](const InFlight& f) { return f.transfer->dev_handle == handle; }),
      submitted.end());
  if (handle->claimed) handle->device->chip->Release();
  handle->device->chip->Close();
  Unref(handle->device);
  delete handle;
}

EXPORT libusb_device* libusb_get_device(libusb_device_handle* handle) {
  return handle->device;
}

EXPORT int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                              unsigned char* data, int length) {
  Guard guard(Bench::Lock());
  const Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  const std::string* text = index == kManufacturer ? &chip.options().manufacturer
                            : index == kProduct    ? &chip.options().product
                            : index == kSerial     ? &chip.options().serial
                                                   : nullptr;
  if (!text || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
  const int n = std::min(static_cast<int>(text->size()), length - 1);
  std::memcpy(data, text->data(), static_cast<size_t>(n));
  data[n] = 0;
  return n;
}

EXPORT int libusb_kernel_driver_active(libusb_device_handle* handle, int) {
  Guard guard(Bench::Lock());
  const Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  return DriverBound(chip) ? 1 : 0;
}

EXPORT int libusb_detach_kernel_driver(libusb_device_handle* handle, int) {
  Guard guard(Bench::Lock());
  const Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  if (!DriverBound(chip)) return LIBUSB_ERROR_NOT_FOUND;
  return SetDriverBound(chip, false) ? LIBUSB_SUCCESS : LIBUSB_ERROR_OTHER;
}

EXPORT int libusb_attach_kernel_driver(libusb_device_handle* handle, int) {
  Guard guard(Bench::Lock());
  const Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  if (chip.options().driverPath.empty()) return LIBUSB_ERROR_NOT_FOUND;
  if (handle->claimed || DriverBound(chip)) return LIBUSB_ERROR_BUSY;
  return SetDriverBound(chip, true) ? LIBUSB_SUCCESS : LIBUSB_ERROR_OTHER;
}

EXPORT int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
  handle->autoDetach = enable != 0;
  return LIBUSB_SUCCESS;
}

EXPORT int libusb_get_configuration(libusb_device_handle* handle, int* config) {
  if (!handle->device->chip->plugged()) return LIBUSB_ERROR_NO_DEVICE;
  *config = 1;
  return LIBUSB_SUCCESS;
}

EXPORT int libusb_set_configuration(libusb_device_handle* handle, int config) {
  if (!handle->device->chip->plugged()) return LIBUSB_ERROR_NO_DEVICE;
  return config == 1 || config == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

EXPORT int libusb_claim_interface(libusb_device_handle* handle, int interface) {
  Guard guard(Bench::Lock());
  Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (handle->claimed) return LIBUSB_SUCCESS;
  // The kernel's driver holds the interface until it is detached.
  if (DriverBound(chip)) {
    if (!handle->autoDetach) return LIBUSB_ERROR_BUSY;
    if (!SetDriverBound(chip, false)) return LIBUSB_ERROR_OTHER;
    handle->reattach = true;
  }
  if (!chip.Claim()) return LIBUSB_ERROR_BUSY;
  handle->claimed = true;
  return LIBUSB_SUCCESS;
}

EXPORT int libusb_release_interface(libusb_device_handle* handle, int interface) {
  Guard guard(Bench::Lock());
  if (interface != 0 || !handle->claimed) return LIBUSB_ERROR_NOT_FOUND;
  handle->device->chip->Release();
  handle->claimed = false;
  if (handle->reattach && handle->device->chip->plugged())
    SetDriverBound(*handle->device->chip, true);
  handle->reattach = false;
  return handle->device->chip->plugged() ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

EXPORT int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType,
                                   uint8_t request, uint16_t value, uint16_t index,
                                   unsigned char* data, uint16_t length, unsigned int) {
  Guard guard(Bench::Lock());
  CatchUp(zu10::usbemu::NowUs());
  Chip& chip = *handle->device->chip;
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  const int n = chip.Control(requestType, request, value, index, data, length);
  return n < 0 ? LIBUSB_ERROR_PIPE : n;
}

EXPORT int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                unsigned char* data, int length, int* transferred,
                                unsigned int timeout) {
  // A read waits for the chip's answer without holding the bench, so that a
  // program may write, or set the line, from another thread meanwhile.
  if (handle && endpoint == kEndpointIn) {
    const uint64_t start = zu10::usbemu::NowUs();
    const uint64_t giveUp = start + (timeout == 0 ? kDefaultWaitMs : timeout) * 1000ull;
    for (;;) {
      {
        Guard guard(Bench::Lock());
        const uint64_t now = zu10::usbemu::NowUs();
        CatchUp(now);
        Chip& chip = *handle->device->chip;
        if (!chip.plugged() || !handle->claimed || now >= giveUp || chip.InReady(start, now))
          return Bulk(handle, endpoint, data, length, transferred, 1);  // answers at once
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  Guard guard(Bench::Lock());
  CatchUp(zu10::usbemu::NowUs());
  const int r = Bulk(handle, endpoint, data, length, transferred, timeout);
  if (r == LIBUSB_SUCCESS && endpoint == kEndpointOut)
    PauseAfter(*handle->device->chip, data, length);
  return r;
}

EXPORT libusb_transfer* libusb_alloc_transfer(int isoPackets) {
  const size_t size = sizeof(libusb_transfer) +
                      sizeof(libusb_iso_packet_descriptor) * static_cast<size_t>(isoPackets);
  void* memory = std::calloc(1, size);
  auto* transfer = static_cast<libusb_transfer*>(memory);
  if (transfer) transfer->num_iso_packets = isoPackets;
  return transfer;
}

EXPORT void libusb_free_transfer(libusb_transfer* transfer) {
  if (transfer && (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER)) std::free(transfer->buffer);
  std::free(transfer);
}

EXPORT int libusb_submit_transfer(libusb_transfer* transfer) {
  Guard guard(Bench::Lock());
  if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK) return LIBUSB_ERROR_NOT_SUPPORTED;
  libusb_device_handle* handle = transfer->dev_handle;
  Chip& chip = *handle->device->chip;
  const uint64_t now = zu10::usbemu::NowUs();
  CatchUp(now);
  if (!chip.plugged()) return LIBUSB_ERROR_NO_DEVICE;
  auto& submitted = Submitted();
  auto& finished = Finished();
  if (std::any_of(submitted.begin(), submitted.end(),
                  [&](const InFlight& f) { return f.transfer == transfer; }) ||
      std::find(finished.begin(), finished.end(), transfer) != finished.end())
    return LIBUSB_ERROR_BUSY;
  transfer->actual_length = 0;
  if (transfer->endpoint == kEndpointOut) {
    // The host controller sends it at once.
    int sent = 0;
    const int r = Bulk(handle, kEndpointOut, transfer->buffer, transfer->length, &sent, 0);
    if (r != LIBUSB_SUCCESS) return r;
    transfer->actual_length = sent;
    Finish(transfer, LIBUSB_TRANSFER_COMPLETED);
    return LIBUSB_SUCCESS;
  }
  if (transfer->endpoint != kEndpointIn) return LIBUSB_ERROR_NOT_FOUND;
  submitted.push_back({transfer, now});
  return LIBUSB_SUCCESS;
}

// A cancelled transfer finishes as cancelled at the next event handling; one
// that the chip has answered already finishes with its answer.
EXPORT int libusb_cancel_transfer(libusb_transfer* transfer) {
  Guard guard(Bench::Lock());
  CatchUp(zu10::usbemu::NowUs());
  auto& submitted = Submitted();
  auto it = std::find_if(submitted.begin(), submitted.end(),
                         [&](const InFlight& f) { return f.transfer == transfer; });
  if (it == submitted.end() || it->cancelled) return LIBUSB_ERROR_NOT_FOUND;
  it->cancelled = true;
  return LIBUSB_SUCCESS;
}

// Waits up to the time-out (60 s without one, as libusb) until a transfer
// has finished, then calls the callbacks of all that have; callbacks may
// submit again.
EXPORT int libusb_handle_events_timeout_completed(libusb_context*, timeval* tv, int* completed) {
  const uint64_t waitUs =
      tv ? static_cast<uint64_t>(tv->tv_sec) * 1000000ull + static_cast<uint64_t>(tv->tv_usec)
         : 60000000ull;
  const uint64_t giveUp = zu10::usbemu::NowUs() + waitUs;
  for (;;) {
    std::vector<libusb_transfer*> ready;
    {
      // One thread at a time hands transfers to their callbacks, in the
      // order they finished, as libusb's event lock has it.
      static std::mutex eventLock;
      std::lock_guard<std::mutex> events(eventLock);
      {
        Guard guard(Bench::Lock());
        CatchUp(zu10::usbemu::NowUs());
        ready.swap(Finished());
      }
      for (libusb_transfer* t : ready) {
        const bool freeAfter = t->flags & LIBUSB_TRANSFER_FREE_TRANSFER;
        if (t->callback) t->callback(t);
        if (freeAfter) libusb_free_transfer(t);
      }
    }
    if (!ready.empty() || (completed && *completed) || zu10::usbemu::NowUs() >= giveUp)
      return LIBUSB_SUCCESS;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

EXPORT int libusb_handle_events_timeout(libusb_context* context, timeval* tv) {
  return libusb_handle_events_timeout_completed(context, tv, nullptr);
}

EXPORT int libusb_handle_events_completed(libusb_context* context, int* completed) {
  return libusb_handle_events_timeout_completed(context, nullptr, completed);
}

EXPORT int libusb_handle_events(libusb_context* context) {
  return libusb_handle_events_timeout_completed(context, nullptr, nullptr);
}

EXPORT const char* libusb_error_name(int code) {
  switch (code) {
    case LIBUSB_SUCCESS:
      return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO:
      return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM:
      return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS:
      return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE:
      return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND:
      return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY:
      return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT:
      return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW:
      return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE:
      return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_NOT_SUPPORTED:
      return "LIBUSB_ERROR_NOT_SUPPORTED";
    default:
      return "LIBUSB_ERROR_OTHER";
  }
}

}  // extern "C"
