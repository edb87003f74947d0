// An emulated FT232R USB UART chip as a program sees it through the USB bus:
// its identity, its vendor requests, its two bulk endpoints and the serial
// line behind it, on which sits either the simulated unit or a serial device
// (a pseudo-terminal served by any unit simulator). The stand-in libusb and
// D2XX libraries present the chips that ZU10_USB_EMU names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimOptions.h"

namespace zu10::usbemu {

constexpr uint16_t kVendorId = 0x0403, kProductId = 0x6001, kBcdDevice = 0x0600;
constexpr size_t kPacketSize = 64;     // bulk packet of a full-speed chip
constexpr size_t kChipRxBuffer = 256;  // bytes a real FT232R holds for the host

// Microseconds of the monotonic clock.
uint64_t NowUs();

struct ChipOptions {
  std::string serial;
  std::string product = "DE10/5 USB UART";
  std::string manufacturer = "FTDI";
  std::string uartPath;   // the serial device behind the chip; empty: the simulated unit
  SimOptions sim;         // the simulated unit's options
  bool held = false;      // another program has the chip open: claiming it fails
  bool noAccess = false;  // the user may not open the chip's device node
  // Bytes the chip holds for the host before it loses what comes: a real
  // FT232R holds kChipRxBuffer, which a program that pauses reading for 22 ms
  // at 115200 baud overruns. 0 (the default) loses nothing, so that a test
  // on a busy machine does not fail by chance.
  size_t rxBuffer = 0;
  // The kernel's serial driver (ftdi_sio) is bound to the chip while this
  // file exists, as /dev/ttyUSB0 exists while it is: a program that claims
  // the chip must detach the driver first, and may attach it again.
  // Empty: no driver is bound, and none can be.
  std::string driverPath;
  // Hot-plug, in milliseconds from the start of the program's bench: the
  // chip appears plugAfterMs in and disappears unplugAfterMs in (< 0: at
  // once, never). unplugAfterBytes unplugs it once that many bytes have moved
  // over its own bulk endpoints (both ways), which cuts a transfer at the
  // same byte on any machine.
  long plugAfterMs = -1;
  long unplugAfterMs = -1;
  long unplugAfterBytes = -1;
  // The program is held for pauseMs each time it sends the byte pauseByte
  // (-1: never), as a program that loses the processor right after sending
  // a command is: whatever the chip answers meanwhile is only taken by the
  // bulk-in requests that the host already has waiting.
  int pauseByte = -1;
  unsigned pauseMs = 0;
  // The program is held for pauseInMs once, when the chip has handed it
  // pauseInBytes data bytes (-1: never), as a program that loses the
  // processor in the middle of an answer is, its chip answering meanwhile
  // with whatever latency timer it was given.
  long pauseInBytes = -1;
  unsigned pauseInMs = 0;
  // The chip loses the loseByte-th byte (from 1) that comes from the line
  // after the host last sent a byte, once, as a full buffer loses one, and
  // says so in its next packet's status (-1: none): an overrun in the same
  // place of an answer whatever the computer's speed.
  long loseByte = -1;
};

// Parses the text of ZU10_USB_EMU: chips separated by ';', each a
// comma-separated list of serial=, product=, manufacturer=, uart=PATH,
// rx-buffer=N, kernel-driver=PATH, pause-after=BYTE:MS, pause-in=BYTES:MS, lose-byte=N,
// held, no-access,
// plug-after=MS, unplug-after=MS, unplug-after-bytes=N and the simulated
// unit's options. A chip without a serial number gets "EMU" and its position
// (from 1). False, with a message in error, for an item not understood.
bool ParseChips(const std::string& text, std::vector<ChipOptions>& chips, std::string& error);

// How the chip's UART is set up by the program.
struct LineSetup {
  uint32_t baud = 9600;  // what the chip comes up with
  uint8_t bits = 8;
  uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
  bool breakOn = false;
  uint16_t flow = 0;  // 0 none, 0x100 RTS/CTS, 0x200 DTR/DSR, 0x400 XON/XOFF
};

// True when the unit on the line understands what passes: 115200 baud (a UART
// tolerates 3 %), 8 data bits, no parity, one stop bit, no break and no flow
// control (the unit drives no handshake lines, and XON/XOFF would swallow its
// presence answer 0x11). On any other set-up no byte passes either way.
bool UnitUnderstands(const LineSetup& line);

// The baud rate that an FT232R's divisor gives: the set-baud-rate request's
// value and index, a 3 MHz clock divided by 14 integer bits and an eighths
// fraction coded in three bits; 0 and 1 are the special 3 and 2 Mbaud.
uint32_t DecodeDivisor(uint16_t value, uint16_t index);

// The device on the chip's serial line.
class FarEnd {
 public:
  struct Byte {
    uint8_t value;
    uint64_t readyUs;  // when its last bit reaches the chip
  };
  virtual ~FarEnd() = default;
  // A program opened or closed the chip; false when the far end cannot serve.
  virtual bool Open(const LineSetup&) { return true; }
  virtual void Close() {}
  virtual void LineChanged(const LineSetup&) {}
  // A byte from the chip whose last bit leaves the chip at atUs.
  virtual void Receive(uint8_t byte, uint64_t atUs) = 0;
  // The next byte toward the chip, if any is under way.
  virtual std::optional<Byte> Next(uint64_t nowUs) = 0;
  virtual void Pop() = 0;
};

class Bench;

class Chip {
 public:
  Chip(Bench& bench, ChipOptions options, std::unique_ptr<FarEnd> far);
  ~Chip();
  Chip(const Chip&) = delete;
  Chip& operator=(const Chip&) = delete;

  const ChipOptions& options() const { return options_; }
  // Plugged in now: not unplugged, and within its hot-plug times.
  bool plugged() const;
  void Unplug() { plugged_ = false; }

  // A program opens the chip's device node, then claims its interface. Claim
  // fails while another program or another handle holds the interface.
  bool Open();
  void Close();
  bool Claim();
  void Release();
  bool claimed() const { return claimed_; }

  // One vendor request of the control endpoint; data holds length bytes to
  // send or room for length bytes to receive. Answers the bytes moved, or
  // -1 when the chip stalls the request.
  int Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
              uint16_t length);

  // Bulk out: the bytes go onto the serial line at the line's pace.
  void Write(const uint8_t* data, size_t count);
  // Bulk in: waits as the chip does (until 62 bytes are held, the event
  // character came, or the latency timer ran out), at most maxWaitUs, then
  // fills out in 64-byte packets, each beginning with the two modem status
  // bytes; the first packet after a byte was lost to a full buffer has the
  // overrun flag (0x02) in its second status byte, as a real FT232R's does.
  // Answers the bytes filled: at least the two status bytes.
  size_t Read(uint8_t* out, size_t length, uint64_t maxWaitUs);
  // The answer to a bulk-in request at the moment atUs, without waiting:
  // what Read fills once its wait is over.
  size_t Answer(uint8_t* out, size_t length, uint64_t atUs);
  // The moment, not after nowUs, at which the chip answers a bulk-in request
  // that has waited since sinceUs; none when it has not answered by nowUs.
  // The line is followed in steps of a tenth of a millisecond, so that the
  // chip's buffer fills and empties in the order the host saw it even when
  // the program looks only now (its requests were waiting all along).
  std::optional<uint64_t> AnswerTime(uint64_t sinceUs, uint64_t nowUs);
  // True when a bulk-in request made at sinceUs is answered now: the chip
  // holds a packet's worth or the event character, or its latency timer ran
  // out. A Read with no wait then gives what the chip answers.
  bool InReady(uint64_t sinceUs, uint64_t nowUs);
  // Empties the chip's buffer toward the host (rx) or toward the line (tx).
  void Purge(bool rx, bool tx);

  const LineSetup& line() const { return line_; }
  uint8_t latencyMs() const { return latencyMs_; }
  uint64_t refusedBytes() const { return refused_; }  // bytes the line set-up kept from passing
  uint64_t overrunBytes() const { return overrun_; }  // bytes lost to a full buffer
  // True once, when the data bytes handed to the host have reached the
  // chip's pauseInBytes.
  bool TakePauseIn();

 private:
  void Pump(uint64_t nowUs);
  bool Deliverable(uint64_t nowUs) const;
  uint64_t ByteUs() const;

  Bench& bench_;
  ChipOptions options_;
  std::unique_ptr<FarEnd> far_;
  bool plugged_ = true;
  long movedBytes_ = 0;  // over the bulk endpoints, for unplugAfterBytes
  long inBytes_ = 0;     // data bytes handed to the host
  long lineBytes_ = 0;   // bytes that came from the line since the host last sent one
  bool lost_ = false;    // the byte of loseByte was lost
  bool pausedIn_ = false;
  int opens_ = 0;
  bool claimed_ = false;
  int lockFd_ = -1;
  LineSetup line_;
  uint8_t latencyMs_ = 16;
  uint8_t eventChar_ = 0x0D;
  bool eventOn_ = false;
  uint64_t txFreeUs_ = 0;  // when the line is free for the next byte out
  uint64_t refused_ = 0;
  uint64_t overrun_ = 0;
  bool overrunFlag_ = false;     // a byte was lost since the last packet to the host
  uint64_t pumpedUs_ = 0;        // the line is followed up to here
  std::deque<FarEnd::Byte> rx_;  // bytes held for the host, with their arrival
};

// The chips of one program run, from ZU10_USB_EMU, and the unplug counter of
// ZU10_USB_EMU_UNPLUG_AFTER: after that many bytes have moved over the bulk
// endpoints (both ways), every chip is unplugged.
class Bench {
 public:
  // The bench of ZU10_USB_EMU; it is built afresh when the variable changes.
  static Bench& Current();
  // A bench of the chips given; unplugAfter < 0 never unplugs.
  Bench(const std::vector<ChipOptions>& chips, long unplugAfter);
  Bench(const Bench&) = delete;  // its chips point back at it
  Bench& operator=(const Bench&) = delete;

  std::vector<std::unique_ptr<Chip>>& chips() { return chips_; }
  uint64_t startUs() const { return startUs_; }
  // Bytes that may still move before the unplug; SIZE_MAX when unlimited.
  size_t Allowance() const;
  void Moved(size_t count);

  // Every call of the stand-in libraries holds this lock.
  static std::recursive_mutex& Lock();

 private:
  std::vector<std::unique_ptr<Chip>> chips_;
  long unplugAfter_ = -1;
  long moved_ = 0;
  uint64_t startUs_ = NowUs();  // when the bench was built: the hot-plug times count from it
};

}  // namespace zu10::usbemu
