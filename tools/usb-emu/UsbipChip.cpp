// Serves one emulated FT232R chip as a USB device to this machine's own
// kernel, through USB/IP's virtual host controller (vhci-hcd): the kernel
// takes one end of a socket pair written to vhci-hcd's attach file, and this
// program answers the USB/IP requests on the other end. No network is used.
// The kernel then sees the chip as it sees a real one: ftdi_sio binds to it
// (a /dev/ttyUSB port), usbfs and libusb reach it.
//
//   zu10-usbip-chip [--port N] [--unplug-after BYTES] [--socket FD] CHIP
//
// CHIP is one chip as ZU10_USB_EMU gives it (serial=, product=, rx-buffer=N,
// uart=PATH or the simulated unit's options). --port is vhci-hcd's port (0 to
// 7 for a full-speed device; each chip a port of its own). --unplug-after
// unplugs the chip after that many bytes moved over its bulk endpoints.
// --socket serves an already connected socket instead of attaching (for
// tests of the protocol). The program prints "attached" once the kernel has
// the chip and serves until the kernel lets it go, the chip is unplugged, or
// SIGTERM (which unplugs it).
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "EmuChip.h"

namespace {

using zu10::usbemu::Bench;
using zu10::usbemu::Chip;
using zu10::usbemu::ChipOptions;
using zu10::usbemu::NowUs;

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

// USB/IP's commands and replies (all fields big-endian).
constexpr uint32_t kCmdSubmit = 1, kCmdUnlink = 2, kRetSubmit = 3, kRetUnlink = 4;
constexpr uint32_t kDirOut = 0, kDirIn = 1;
constexpr size_t kHeaderSize = 48;
constexpr int32_t kStall = -EPIPE, kUnlinked = -ECONNRESET;

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return ntohl(v);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  v = htonl(v);
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + 4);
}

std::vector<uint8_t> StringDescriptor(const std::string& text) {
  std::vector<uint8_t> d{static_cast<uint8_t>(2 + 2 * text.size()), 3};
  for (char c : text) {
    d.push_back(static_cast<uint8_t>(c));
    d.push_back(0);
  }
  return d;
}

class UsbipChip {
 public:
  UsbipChip(int socket, Chip& chip) : socket_(socket), chip_(chip) {
    using namespace zu10::usbemu;
    device_ = {18,
               1,
               0x00,
               0x02,  // USB 2.0
               0,
               0,
               0,
               8,  // class in the interface, ep0 of 8 bytes
               kVendorId & 0xFF,
               kVendorId >> 8,
               kProductId & 0xFF,
               kProductId >> 8,
               kBcdDevice & 0xFF,
               kBcdDevice >> 8,
               1,
               2,
               3,
               1};
    config_ = {9,    2,    32,   0,  1,
               1,    0,    0xA0, 45,  // bus powered, remote wake-up, 90 mA
               9,    4,    0,    0,  2,
               0xFF, 0xFF, 0xFF, 2,  // one vendor-specific interface
               7,    5,    0x81, 2,  static_cast<uint8_t>(kPacketSize),
               0,    0,  // bulk in
               7,    5,    0x02, 2,  static_cast<uint8_t>(kPacketSize),
               0,    0};  // bulk out
  }

  // Bulk-in requests answered so far, and those of them that carried no data.
  uint64_t answers() const { return answers_; }
  uint64_t emptyAnswers() const { return emptyAnswers_; }

  // Serves until the kernel lets the chip go, the chip is unplugged or a
  // signal stops it.
  void Serve() {
    std::vector<uint8_t> in;
    uint8_t buffer[16384];
    while (!g_stop && chip_.plugged()) {
      AnswerReads();
      pollfd p{socket_, POLLIN, 0};
      const int r = ::poll(&p, 1, pending_.empty() ? 50 : 1);
      if (r < 0 && errno != EINTR) return;
      if (r <= 0) continue;
      const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        std::fprintf(stderr, "zu10-usbip-chip: the kernel let the chip go\n");
        return;
      }
      in.insert(in.end(), buffer, buffer + n);
      size_t used = 0;
      while (in.size() - used >= kHeaderSize) {
        const size_t n = Handle(in.data() + used, in.size() - used);
        if (n == 0) break;
        used += n;
      }
      in.erase(in.begin(), in.begin() + static_cast<ptrdiff_t>(used));
    }
  }

 private:
  struct PendingRead {
    uint32_t seq;
    uint32_t length;
    uint64_t sinceUs;
  };

  // One command at p (size bytes held); answers the bytes it used, 0 when
  // the command is not complete yet.
  size_t Handle(const uint8_t* p, size_t size) {
    const uint32_t command = Get32(p), seq = Get32(p + 4), direction = Get32(p + 12),
                   ep = Get32(p + 16);
    if (command == kCmdUnlink) {
      const uint32_t victim = Get32(p + 20);
      const auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const PendingRead& r) { return r.seq == victim; });
      const bool found = it != pending_.end();
      if (found) pending_.erase(it);
      std::vector<uint8_t> out;
      Put32(out, kRetUnlink);
      Put32(out, seq);
      Put32(out, 0);
      Put32(out, 0);
      Put32(out, 0);
      Put32(out, static_cast<uint32_t>(found ? kUnlinked : 0));
      out.resize(kHeaderSize, 0);
      Send(out);
      return kHeaderSize;
    }
    if (command != kCmdSubmit) {
      std::fprintf(stderr, "zu10-usbip-chip: unknown command %u\n", command);
      g_stop = 1;
      return size;
    }
    const uint32_t length = Get32(p + 24);
    const uint32_t packets = Get32(p + 32);
    const size_t need = kHeaderSize + (direction == kDirOut ? length : 0) +
                        (packets != 0 && packets != 0xFFFFFFFF ? 16ull * packets : 0);
    if (size < need) return 0;
    const uint8_t* setup = p + 40;
    const uint8_t* data = p + kHeaderSize;
    if (ep == 0) {
      std::vector<uint8_t> answer;
      const int32_t status = Control(setup, direction == kDirOut ? data : nullptr, answer);
      Reply(seq, status, answer, direction == kDirIn ? answer.size() : length);
    } else if (ep == 1 && direction == kDirIn) {
      // The host sends a new request as soon as an answer reaches it; when
      // this server answered late, the request counts from as much earlier,
      // so that the server's own delay loses no byte.
      const uint64_t now = NowUs();
      pending_.push_back({seq, length, now - std::min(lateUs_, now)});
    } else if (ep == 2 && direction == kDirOut) {
      chip_.Write(data, length);
      Reply(seq, 0, {}, length);
    } else {
      Reply(seq, kStall, {}, 0);
    }
    return need;
  }

  // Answers the waiting bulk-in requests that the chip has answered by now,
  // in order, each at the moment the chip gave its packet: the host
  // controller had them waiting at the chip all along, however late this
  // server comes to look (the guest's processor may be busy).
  void AnswerReads() {
    const uint64_t now = NowUs();
    while (!pending_.empty()) {
      const PendingRead& r = pending_.front();
      const std::optional<uint64_t> at = chip_.AnswerTime(std::max(r.sinceUs, answeredUs_), now);
      if (!at) return;
      answeredUs_ = *at;
      lateUs_ = now - *at;
      std::vector<uint8_t> data(std::max<uint32_t>(r.length, 2));
      data.resize(chip_.Answer(data.data(), r.length, *at));
      const uint32_t seq = r.seq;
      pending_.erase(pending_.begin());
      if (!chip_.plugged() && data.size() <= 2) return;  // the unplug ends the serving
      ++answers_;
      if (data.size() <= 2) ++emptyAnswers_;
      Reply(seq, 0, data, data.size());
    }
  }
  int32_t Control(const uint8_t* setup, const uint8_t* data, std::vector<uint8_t>& answer) {
    const uint8_t type = setup[0], request = setup[1];
    const uint16_t value = static_cast<uint16_t>(setup[2] | setup[3] << 8);
    const uint16_t index = static_cast<uint16_t>(setup[4] | setup[5] << 8);
    const uint16_t length = static_cast<uint16_t>(setup[6] | setup[7] << 8);
    auto give = [&](const std::vector<uint8_t>& bytes) {
      answer.assign(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), length));
      return 0;
    };
    if (type == 0x80 && request == 6) {  // GET_DESCRIPTOR
      const uint8_t kind = value >> 8, which = value & 0xFF;
      if (kind == 1) return give(device_);
      if (kind == 2) return give(config_);
      if (kind == 3) {
        const ChipOptions& o = chip_.options();
        if (which == 0) return give({4, 3, 0x09, 0x04});
        if (which == 1) return give(StringDescriptor(o.manufacturer));
        if (which == 2) return give(StringDescriptor(o.product));
        if (which == 3) return give(StringDescriptor(o.serial));
      }
      return kStall;  // no device qualifier: a full-speed device
    }
    if (type == 0x80 && request == 0) return give({0, 0});   // GET_STATUS
    if (type == 0x80 && request == 8) return give({1});      // GET_CONFIGURATION
    if ((type & 0x60) == 0 && (type & 0x80) == 0) return 0;  // SET_CONFIGURATION, ...
    if ((type & 0x60) == 0x40) {                             // the chip's vendor requests
      std::vector<uint8_t> bytes(length);
      if (data) std::memcpy(bytes.data(), data, length);
      const int n = chip_.Control(type, request, value, index, bytes.data(), length);
      if (n < 0) return kStall;
      if (request >= 2 && request <= 4) {  // flow control, baud rate, data bits
        const zu10::usbemu::LineSetup& line = chip_.line();
        std::fprintf(stderr,
                     "zu10-usbip-chip: line %u baud, %u bits, parity %u, stop %u, flow %u\n",
                     line.baud, line.bits, line.parity, line.stopBits, line.flow);
      }
      if (type & 0x80) bytes.resize(static_cast<size_t>(n));
      answer = type & 0x80 ? bytes : std::vector<uint8_t>{};
      return 0;
    }
    return kStall;
  }

  void Reply(uint32_t seq, int32_t status, const std::vector<uint8_t>& data, size_t actual) {
    std::vector<uint8_t> out;
    Put32(out, kRetSubmit);
    Put32(out, seq);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(status));
    Put32(out, static_cast<uint32_t>(actual));
    Put32(out, 0);  // start frame
    Put32(out, 0);  // iso packets
    Put32(out, 0);  // error count
    out.resize(kHeaderSize, 0);
    out.insert(out.end(), data.begin(), data.end());
    Send(out);
  }

  void Send(const std::vector<uint8_t>& out) {
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::send(socket_, out.data() + done, out.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        g_stop = 1;
        return;
      }
      done += static_cast<size_t>(n);
    }
  }

  int socket_;
  Chip& chip_;
  std::vector<uint8_t> device_, config_;
  std::vector<PendingRead> pending_;
  uint64_t answeredUs_ = 0;    // when the chip gave its last bulk-in packet
  uint64_t lateUs_ = 0;        // how late this server sent that packet
  uint64_t answers_ = 0;       // bulk-in requests answered
  uint64_t emptyAnswers_ = 0;  // of them, with the two status bytes alone
};

void Usage() {
  std::fprintf(stderr,
               "usage: zu10-usbip-chip [--port N] [--unplug-after BYTES] [--socket FD] CHIP\n"
               "  CHIP: serial=S,product=P,rx-buffer=N,uart=PATH and the simulated unit's "
               "options, comma-separated\n");
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, socketFd = -1;
  long unplugAfter = -1;
  std::string chipText;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--unplug-after" && hasValue) {
      unplugAfter = std::atol(argv[++i]);
    } else if (arg == "--socket" && hasValue) {
      socketFd = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) != 0 && chipText.empty()) {
      chipText = arg;
    } else {
      Usage();
      return 2;
    }
  }
  std::vector<ChipOptions> chips;
  std::string error;
  if (!zu10::usbemu::ParseChips(chipText, chips, error) || chips.size() != 1) {
    std::fprintf(stderr, "zu10-usbip-chip: %s\n",
                 error.empty() ? "one chip, please" : error.c_str());
    return 2;
  }
  Bench bench(chips, unplugAfter);
  Chip& chip = *bench.chips().front();
  if (!chip.Open()) {
    std::fprintf(stderr, "zu10-usbip-chip: cannot open %s\n", chips.front().uartPath.c_str());
    return 1;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  if (socketFd < 0) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
      std::perror("zu10-usbip-chip: socketpair");
      return 1;
    }
    // PORT SOCKFD DEVID SPEED: the device id is bus 1, device port+2; speed 2 is full speed.
    const std::string attach = std::to_string(port) + " " + std::to_string(pair[1]) + " " +
                               std::to_string((1 << 16) | (port + 2)) + " 2";
    FILE* f = std::fopen("/sys/devices/platform/vhci_hcd.0/attach", "w");
    if (!f || std::fputs(attach.c_str(), f) < 0 || std::fclose(f) != 0) {
      std::fprintf(stderr, "zu10-usbip-chip: vhci-hcd refused the chip on port %d (%s)\n", port,
                   std::strerror(errno));
      return 1;
    }
    ::close(pair[1]);
    socketFd = pair[0];
  }
  std::printf("attached\n");
  std::fflush(stdout);
  UsbipChip server(socketFd, chip);
  server.Serve();
  // Closing the socket is the unplug the kernel sees.
  ::close(socketFd);
  chip.Close();
  std::fprintf(stderr,
               "zu10-usbip-chip: unplugged; %llu bytes lost to a full buffer; %llu bulk-in "
               "requests answered, %llu of them with no data\n",
               static_cast<unsigned long long>(chip.overrunBytes()),
               static_cast<unsigned long long>(server.answers()),
               static_cast<unsigned long long>(server.emptyAnswers()));
  return 0;
}
