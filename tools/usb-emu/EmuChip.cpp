#include "EmuChip.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sim/SimUnit.h"

namespace zu10::usbemu {

// Uses the steady clock, so later readings never go backward even when the wall clock is set.
uint64_t NowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

namespace {

// The chip's vendor requests.
enum Request : uint8_t {
  kReset = 0x00,
  kModemCtrl = 0x01,
  kSetFlowCtrl = 0x02,
  kSetBaudRate = 0x03,
  kSetData = 0x04,
  kPollModemStatus = 0x05,
  kSetEventChar = 0x06,
  kSetErrorChar = 0x07,
  kSetLatencyTimer = 0x09,
  kGetLatencyTimer = 0x0A,
  kSetBitMode = 0x0B,
  kReadPins = 0x0C,
  kReadEeprom = 0x90,
};
// The direction a request's type must carry, checked against each request in Control.
constexpr uint8_t kVendorOut = 0x40, kVendorIn = 0xC0;
// Modem status: CTS and DSR up; line status: transmitter empty.
constexpr uint8_t kStatus0 = 0x31, kStatus1 = 0x60;
constexpr uint8_t kOverrun = 0x02;  // line status: a byte was lost to a full buffer
// Data bytes in one bulk packet once its two status bytes are taken off: 62 for 64-byte packets.
constexpr size_t kPayload = kPacketSize - 2;

// The simulated unit behind the chip. Its memories come from the state file
// at start and go back to it whenever a program closes the chip after
// sending it something.
class SimFar : public FarEnd {
 public:
  // Memories are loaded only when a state path is given; with an empty path nothing is read or
  // written.
  explicit SimFar(const SimOptions& options) : unit_(options.config), state_(options.statePath) {
    if (!state_.empty()) unit_.LoadMemories(state_);
  }
  // Saves only when the unit has received bytes since the last save, so opening and closing
  // without sending leaves the state file untouched.
  void Close() override {
    if (!state_.empty() && unit_.received.size() != saved_) {
      unit_.SaveMemories(state_);
      saved_ = unit_.received.size();
    }
  }
  void Receive(uint8_t byte, uint64_t atUs) override { unit_.Receive(byte, atUs); }
  // The time argument is not used: the unit itself stamps each output byte with the moment it is
  // ready.
  std::optional<Byte> Next(uint64_t) override {
    auto out = unit_.Peek();
    if (!out) return std::nullopt;
    return Byte{out->byte, out->readyUs};
  }
  void Pop() override { unit_.Pop(); }

 private:
  SimUnit unit_;
  std::string state_;
  size_t saved_ = 0;
};

#ifndef _WIN32
// A serial device behind the chip: bytes go out when the line has sent them
// and come in paced at the line's rate.
class UartFar : public FarEnd {
 public:
  explicit UartFar(std::string path) : path_(std::move(path)) {}
  ~UartFar() override { Close(); }

  // Opening again while open keeps the descriptor and changes nothing. The device is opened
  // non-blocking and set raw, so reads and writes return at once and no byte is translated.
  bool Open(const LineSetup& line) override {
    if (fd_ >= 0) return true;
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios t{};
    if (::tcgetattr(fd_, &t) == 0) {
      ::cfmakeraw(&t);
      t.c_cflag |= CLOCAL | CREAD;
      ::tcsetattr(fd_, TCSANOW, &t);
    }
    LineChanged(line);
    return true;
  }
  void Close() override {
    if (fd_ < 0) return;
    // What the line still had to send goes out before the device is let go.
    for (const Byte& b : out_) {
      const uint64_t now = NowUs();
      if (b.readyUs > now) std::this_thread::sleep_for(std::chrono::microseconds(b.readyUs - now));
      if (::write(fd_, &b.value, 1) != 1) break;
    }
    ::close(fd_);
    fd_ = -1;
    out_.clear();
    in_.clear();
  }
  void LineChanged(const LineSetup& line) override {
    // Ten bits per byte (start, eight data, stop), rounded up: at 115200 baud, (10000000 + 115199)
    // / 115200 gives 87 µs.
    byteUs_ = line.baud ? (10ull * 1000000ull + line.baud - 1) / line.baud : 0;
    if (fd_ < 0) return;
    static const struct {
      uint32_t baud;
      speed_t constant;
    } kRates[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                  {57600, B57600}, {115200, B115200}, {230400, B230400}};
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return;
    // Neighbouring rates in the table differ by at least half, so no two 3 % windows overlap and
    // at most one rate matches. When none matches, the device keeps its previous speed.
    for (const auto& r : kRates) {
      // The nearest standard rate within the 3 % a UART tolerates.
      if (line.baud * 100 >= r.baud * 97 && line.baud * 100 <= r.baud * 103) {
        ::cfsetispeed(&t, r.constant);
        ::cfsetospeed(&t, r.constant);
        ::tcsetattr(fd_, TCSANOW, &t);
      }
    }
  }
  // Nothing is written here; Next writes the byte once its time has come.
  void Receive(uint8_t byte, uint64_t atUs) override { out_.push_back({byte, atUs}); }
  std::optional<Byte> Next(uint64_t nowUs) override {
    if (fd_ < 0) return std::nullopt;
    while (!out_.empty() && out_.front().readyUs <= nowUs) {
      const uint8_t b = out_.front().value;
      // A full device buffer (EAGAIN) leaves the byte queued for the next call; any other failure
      // drops it.
      if (::write(fd_, &b, 1) != 1 && errno == EAGAIN) break;
      out_.pop_front();
    }
    uint8_t buffer[256];
    // Non-blocking, so a read with nothing waiting returns -1 or 0 and the loop below adds
    // nothing.
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
      // Incoming bytes are spaced one byte time apart from whenever the previous one arrived:
      // three bytes read together at 1000 µs, with nothing earlier pending, become ready at 1087,
      // 1174 and 1261 µs at 115200 baud.
      lastInUs_ = std::max(lastInUs_, nowUs) + byteUs_;
      in_.push_back({buffer[i], lastInUs_});
    }
    if (in_.empty()) return std::nullopt;
    return in_.front();
  }
  void Pop() override {
    if (!in_.empty()) in_.pop_front();
  }

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t byteUs_ = 0;
  uint64_t lastInUs_ = 0;
  std::deque<Byte> out_, in_;
};
#else
// Windows builds (the stand-in ftd2xx.dll under Wine) have no serial device
// behind a chip: a chip with uart= cannot be opened.
class UartFar : public FarEnd {
 public:
  explicit UartFar(std::string) {}
  bool Open(const LineSetup&) override { return false; }
  void Receive(uint8_t, uint64_t) override {}
  std::optional<Byte> Next(uint64_t) override { return std::nullopt; }
  void Pop() override {}
};
#endif

// Items are separated by commas; empty items such as the one in "held,,no-access" are skipped. The
// first item not understood stops the parse with false.
bool ParseChip(const std::string& text, ChipOptions& chip, std::string& error) {
  size_t start = 0;
  // The <= lets the last item, after the final comma, be parsed; start then passes the end and the
  // loop stops.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "serial" && eq != std::string::npos) {
      chip.serial = value;
    } else if (key == "product" && eq != std::string::npos) {
      chip.product = value;
    } else if (key == "manufacturer" && eq != std::string::npos) {
      chip.manufacturer = value;
    } else if (key == "uart" && !value.empty()) {
      chip.uartPath = value;
    } else if (key == "rx-buffer" && eq != std::string::npos) {
      auto r = std::from_chars(value.data(), value.data() + value.size(), chip.rxBuffer);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
        error = "bad chip option: " + item;
        return false;
      }
    } else if (key == "pause-after" && value.find(':') != std::string::npos) {
      const size_t colon = value.find(':');
      unsigned byte = 0;
      // Both halves must be wholly numeric: "pause-after=13:50" pauses 50 ms after each byte 13,
      // while "13x:50" or "300:50" is refused.
      auto b = std::from_chars(value.data(), value.data() + colon, byte);
      auto m = std::from_chars(value.data() + colon + 1, value.data() + value.size(), chip.pauseMs);
      if (b.ec != std::errc() || b.ptr != value.data() + colon || byte > 255 ||
          m.ec != std::errc() || m.ptr != value.data() + value.size()) {
        error = "bad chip option: " + item;
        return false;
      }
      chip.pauseByte = static_cast<int>(byte);
    } else if (key == "pause-in" && value.find(':') != std::string::npos) {
      const size_t colon = value.find(':');
      auto b = std::from_chars(value.data(), value.data() + colon, chip.pauseInBytes);
      auto m =
          std::from_chars(value.data() + colon + 1, value.data() + value.size(), chip.pauseInMs);
      if (b.ec != std::errc() || b.ptr != value.data() + colon || chip.pauseInBytes < 0 ||
          m.ec != std::errc() || m.ptr != value.data() + value.size()) {
        error = "bad chip option: " + item;
        return false;
      }
    } else if (key == "kernel-driver" && !value.empty()) {
      chip.driverPath = value;
    } else if ((key == "plug-after" || key == "unplug-after" || key == "unplug-after-bytes" ||
                key == "lose-byte") &&
               eq != std::string::npos) {
      // One parse path serves all four counts; each must be a non-negative whole number.
      long& target = key == "plug-after"           ? chip.plugAfterMs
                     : key == "unplug-after"       ? chip.unplugAfterMs
                     : key == "unplug-after-bytes" ? chip.unplugAfterBytes
                                                   : chip.loseByte;
      auto r = std::from_chars(value.data(), value.data() + value.size(), target);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size() || target < 0) {
        error = "bad chip option: " + item;
        return false;
      }
    } else if (item == "held") {
      chip.held = true;
    } else if (item == "no-access") {
      chip.noAccess = true;
    } else if (!ApplySimOption(chip.sim, item, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A chip list is split on ';', and items that are empty or all spaces are skipped. Any bad chip
// makes the whole parse fail, leaving the chips parsed so far in chips.
bool ParseChips(const std::string& text, std::vector<ChipOptions>& chips, std::string& error) {
  chips.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) semi = text.size();
    const std::string item = text.substr(start, semi - start);
    start = semi + 1;
    if (item.find_first_not_of(' ') == std::string::npos) continue;
    ChipOptions chip;
    if (!ParseChip(item, chip, error)) return false;
    // The position counts only chips already kept, so ";;product=X" names its one chip EMU1.
    if (chip.serial.empty()) chip.serial = "EMU" + std::to_string(chips.size() + 1);
    chips.push_back(std::move(chip));
  }
  return true;
}

bool UnitUnderstands(const LineSetup& line) {
  // 115200 × 97 % to 115200 × 103 % gives 111744 to 118656 baud. The products are taken in 64
  // bits.
  const uint64_t baud = line.baud;
  return baud * 100 >= 115200ull * 97 && baud * 100 <= 115200ull * 103 && line.bits == 8 &&
         line.parity == 0 && line.stopBits == 0 && !line.breakOn && line.flow == 0;
}

uint32_t DecodeDivisor(uint16_t value, uint16_t index) {
  // Code of the fraction -> eighths.
  static const uint32_t kEighths[8] = {0, 4, 2, 1, 3, 5, 6, 7};
  // Bit 0 of index is the divisor's seventeenth bit, the top of the fraction code.
  const uint32_t encoded = value | (static_cast<uint32_t>(index & 1) << 16);
  if (encoded == 0) return 3000000;
  if (encoded == 1) return 2000000;
  const uint32_t whole = encoded & 0x3FFF;
  // Fourteen integer bits, then three fraction-code bits mapped to eighths. For value 26, index 0:
  // whole 26, fraction 0, so 208 eighths, and (24000000 + 104) / 208 gives 115385 baud, which
  // UnitUnderstands accepts.
  const uint32_t eighths = whole * 8 + kEighths[(encoded >> 14) & 7];
  if (eighths == 0) return 0;
  return static_cast<uint32_t>((3000000ull * 8 + eighths / 2) / eighths);
}

Chip::Chip(Bench& bench, ChipOptions options, std::unique_ptr<FarEnd> far)
    : bench_(bench), options_(std::move(options)), far_(std::move(far)) {}

Chip::~Chip() {
  Release();
}

bool Chip::plugged() const {
  if (!plugged_) return false;
  // Hot-plug times count from the bench's construction, not from this chip's opening.
  const long inMs = static_cast<long>((NowUs() - bench_.startUs()) / 1000);
  if (options_.plugAfterMs >= 0 && inMs < options_.plugAfterMs) return false;
  return options_.unplugAfterMs < 0 || inMs < options_.unplugAfterMs;
}

// Opens are counted: only the first opens the far end, and a failure there leaves the count at
// zero.
bool Chip::Open() {
  if (opens_ == 0 && !far_->Open(line_)) return false;
  ++opens_;
  return true;
}

// Only the last close releases the far end and drops the bytes held for the host.
void Chip::Close() {
  if (opens_ == 0) return;
  if (--opens_ == 0) {
    far_->Close();
    rx_.clear();
  }
}

// A chip marked held, or already claimed by this program, can never be claimed.
bool Chip::Claim() {
  if (claimed_ || options_.held) return false;
    // Programs that share a lock folder see each other's claims, as programs
    // on one computer see a chip that another holds.
    // (POSIX only: Windows runs keep their claims within one program.)
#ifndef _WIN32
  if (const char* dir = std::getenv("ZU10_USB_EMU_LOCKS"); dir && *dir) {
    const std::string path = std::string(dir) + "/" + options_.serial + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A non-blocking exclusive lock fails at once when another program already holds it. The lock
    // lasts as long as lockFd_ stays open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    lockFd_ = fd;
  }
#endif
  claimed_ = true;
  return true;
}

void Chip::Release() {
#ifndef _WIN32
  if (lockFd_ >= 0) ::close(lockFd_);
#endif
  lockFd_ = -1;
  claimed_ = false;
}

// Same rounded-up ten-bit byte time as the UART far end, from the chip's own line set-up.
uint64_t Chip::ByteUs() const {
  return line_.baud ? (10ull * 1000000ull + line_.baud - 1) / line_.baud : 0;
}

int Chip::Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                  uint8_t* data, uint16_t length) {
  // The request alone decides the direction, so a request sent with the wrong type stalls.
  const bool in = request == kPollModemStatus || request == kGetLatencyTimer ||
                  request == kReadPins || request == kReadEeprom;
  if (requestType != (in ? kVendorIn : kVendorOut)) return -1;
  switch (request) {
    case kReset:
      if (value > 2) return -1;
      // Value 2 empties what the chip holds for the host, value 1 what it has
      // still to send; 0 resets both.
      Purge(value != 1, value != 2);
      return 0;
    case kModemCtrl:
      return 0;
    case kSetFlowCtrl:
      // The flow mode is taken from the high byte of index; its low byte is ignored.
      line_.flow = index & 0xFF00;
      far_->LineChanged(line_);
      return 0;
    case kSetBaudRate: {
      const uint32_t baud = DecodeDivisor(value, index);
      if (baud == 0) return -1;
      line_.baud = baud;
      far_->LineChanged(line_);
      return 0;
    }
    case kSetData: {
      // Data bits sit in the low byte, parity in bits 8–10, stop bits in 11–12 and break in bit
      // 14: value 0x0008 sets 8 bits, no parity and one stop bit.
      const uint8_t bits = value & 0xFF, parity = (value >> 8) & 7, stop = (value >> 11) & 3;
      if ((bits != 7 && bits != 8) || parity > 4 || stop > 2) return -1;
      line_.bits = bits;
      line_.parity = parity;
      line_.stopBits = stop;
      line_.breakOn = (value >> 14) & 1;
      far_->LineChanged(line_);
      return 0;
    }
    case kPollModemStatus:
      if (length < 2 || !data) return -1;
      data[0] = kStatus0;
      data[1] = kStatus1;
      return 2;
    case kSetEventChar:
      // The low byte is the character; bit 8 turns it on.
      eventChar_ = value & 0xFF;
      eventOn_ = (value >> 8) & 1;
      return 0;
    case kSetErrorChar:
      return 0;
    case kSetLatencyTimer:
      // Zero is refused, so the wait in Deliverable is always at least one millisecond.
      if (value < 1 || value > 255) return -1;
      latencyMs_ = static_cast<uint8_t>(value);
      return 0;
    case kGetLatencyTimer:
      if (length < 1 || !data) return -1;
      data[0] = latencyMs_;
      return 1;
    // The mode sits in the high byte of value.
    case kSetBitMode:
      // Only the serial UART mode: the unit is reached through nothing else.
      return (value >> 8) == 0 ? 0 : -1;
    case kReadPins:
      if (length < 1 || !data) return -1;
      data[0] = 0xFF;
      return 1;
    case kReadEeprom:
      if (length < 2 || !data) return -1;
      data[0] = data[1] = 0xFF;  // a blank configuration memory
      return 2;
    default:
      return -1;
  }
}

// The bytes are passed on at once, each stamped with the moment it leaves the chip. A new write
// starts the loseByte count again.
void Chip::Write(const uint8_t* data, size_t count) {
  const uint64_t now = NowUs();
  if (count > 0) lineBytes_ = 0;
  for (size_t i = 0; i < count; ++i) {
    // Bytes queue behind one another on the line. Three bytes written at 1000 µs onto an idle line
    // at 115200 baud leave at 1087, 1174 and 1261 µs.
    txFreeUs_ = std::max(txFreeUs_, now) + ByteUs();
    // A refused byte still takes its time on the line.
    if (UnitUnderstands(line_))
      far_->Receive(data[i], txFreeUs_);
    else
      ++refused_;
  }
  bench_.Moved(count);
  movedBytes_ += static_cast<long>(count);
  if (options_.unplugAfterBytes >= 0 && movedBytes_ >= options_.unplugAfterBytes) Unplug();
}

// Moves every byte that has arrived by nowUs from the far end into the host-side buffer, in
// arrival order.
void Chip::Pump(uint64_t nowUs) {
  pumpedUs_ = std::max(pumpedUs_, nowUs);
  while (auto next = far_->Next(nowUs)) {
    // The next byte is still on the line, so it and everything behind it wait for a later call.
    if (next->readyUs > nowUs) break;
    far_->Pop();
    if (!UnitUnderstands(line_)) {
      ++refused_;
      continue;
    }
    // A chip whose buffer is full loses what comes (no flow control).
    const bool lose = !lost_ && ++lineBytes_ == options_.loseByte;
    // An rxBuffer of 0 means no limit; a lost byte raises the flag that the next packet's status
    // reports.
    if (!lose && (options_.rxBuffer == 0 || rx_.size() < options_.rxBuffer)) {
      rx_.push_back(*next);
    } else {
      lost_ = lost_ || lose;
      ++overrun_;
      overrunFlag_ = true;
    }
  }
}

bool Chip::Deliverable(uint64_t nowUs) const {
  if (rx_.empty()) return false;
  // A full packet's worth of data: 62 bytes.
  if (rx_.size() >= kPayload) return true;
  if (eventOn_ && std::any_of(rx_.begin(), rx_.end(),
                              [&](const FarEnd::Byte& b) { return b.value == eventChar_; }))
    return true;
  // Otherwise the latency timer runs from the oldest held byte: with 16 ms, a byte ready at t is
  // handed over at t + 16000 µs.
  return nowUs >= rx_.front().readyUs + latencyMs_ * 1000ull;
}

size_t Chip::Read(uint8_t* out, size_t length, uint64_t maxWaitUs) {
  if (length < 2) return 0;
  const uint64_t start = NowUs();
  const uint64_t latencyEnd = start + latencyMs_ * 1000ull;
  const uint64_t giveUp = start + maxWaitUs;
  for (;;) {
    const uint64_t now = NowUs();
    Pump(now);
    // An empty buffer also answers once the latency timer has run from the request, giving only
    // the two status bytes. Between checks the loop polls every 100 µs.
    if (Deliverable(now) || now >= giveUp || (rx_.empty() && now >= latencyEnd))
      return Answer(out, length, now);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

size_t Chip::Answer(uint8_t* out, size_t length, uint64_t atUs) {
  if (length < 2) return 0;
  Pump(atUs);
  // Caps the data bytes handed over so that the bench's unplug count is reached exactly.
  size_t allowance = bench_.Allowance();
  size_t filled = 0, moved = 0;
  // Another packet starts only after the last one was filled to a full 64 bytes and more data
  // waits. For length 512 and 100 held bytes, one full packet of 64 is followed by 2 + 38, and 104
  // is answered.
  do {
    out[filled++] = kStatus0;
    out[filled++] = overrunFlag_ ? kStatus1 | kOverrun : kStatus1;
    // Only the first packet of an answer carries the overrun flag.
    overrunFlag_ = false;
    for (size_t i = 0; i < kPayload && filled < length && !rx_.empty() && moved < allowance; ++i) {
      out[filled++] = rx_.front().value;
      rx_.pop_front();
      ++moved;
    }
  } while (filled + 2 < length && filled % kPacketSize == 0 && !rx_.empty() && moved < allowance);
  bench_.Moved(moved);
  movedBytes_ += static_cast<long>(moved);
  inBytes_ += static_cast<long>(moved);
  if (options_.unplugAfterBytes >= 0 && movedBytes_ >= options_.unplugAfterBytes) Unplug();
  return filled;
}

std::optional<uint64_t> Chip::AnswerTime(uint64_t sinceUs, uint64_t nowUs) {
  constexpr uint64_t kStepUs = 100;
  // Starts where the line was last followed, since Pump cannot go back in time, and steps forward
  // to nowUs, which is always tried last.
  for (uint64_t t = std::min(std::max(sinceUs, pumpedUs_), nowUs);;
       t = std::min(t + kStepUs, nowUs)) {
    if (InReady(sinceUs, t)) return t;
    if (t >= nowUs) return std::nullopt;
  }
}

// Returns true only the first time the handed-over data reaches pauseInBytes.
bool Chip::TakePauseIn() {
  if (pausedIn_ || options_.pauseInBytes < 0 || inBytes_ < options_.pauseInBytes) return false;
  pausedIn_ = true;
  return true;
}

bool Chip::InReady(uint64_t sinceUs, uint64_t nowUs) {
  Pump(nowUs);
  // The second case is an empty buffer whose latency timer, counted from the request, has run out.
  return Deliverable(nowUs) || (rx_.empty() && nowUs >= sinceUs + latencyMs_ * 1000ull);
}

// Bytes toward the line go to the far end as Write is called, so the chip holds none to empty.
// Pumping first also drops bytes that have already arrived.
void Chip::Purge(bool rx, bool) {
  if (!rx) return;
  Pump(NowUs());
  rx_.clear();
}

// A chip without a uart path gets the simulated unit; one with a path gets the serial device.
Bench::Bench(const std::vector<ChipOptions>& chips, long unplugAfter) : unplugAfter_(unplugAfter) {
  for (const ChipOptions& options : chips) {
    std::unique_ptr<FarEnd> far;
    if (options.uartPath.empty())
      far = std::make_unique<SimFar>(options.sim);
    else
      far = std::make_unique<UartFar>(options.uartPath);
    chips_.push_back(std::make_unique<Chip>(*this, options, std::move(far)));
  }
}

size_t Bench::Allowance() const {
  if (unplugAfter_ < 0) return SIZE_MAX;
  // With an unplug count of 100 and 70 moved, 30 more may move; once the count is reached, none
  // may.
  return moved_ >= unplugAfter_ ? 0 : static_cast<size_t>(unplugAfter_ - moved_);
}

// Reaching the count unplugs every chip on the bench, not only the one that moved the bytes.
void Bench::Moved(size_t count) {
  moved_ += static_cast<long>(count);
  if (unplugAfter_ >= 0 && moved_ >= unplugAfter_)
    for (auto& chip : chips_) chip->Unplug();
}

// A single lock for the whole program, shared by every bench; being recursive, a call that already
// holds it may take it again.
std::recursive_mutex& Bench::Lock() {
  static std::recursive_mutex lock;
  return lock;
}

Bench& Bench::Current() {
  // Benches built for earlier values stay alive: handles may still point
  // at their chips.
  static std::vector<std::unique_ptr<Bench>> benches;
  static std::string built;
  const char* text = std::getenv("ZU10_USB_EMU");
  const char* after = std::getenv("ZU10_USB_EMU_UNPLUG_AFTER");
  // The newline keeps distinct pairs of values from forming the same key.
  std::string key = std::string(text ? text : "") + '\n' + (after ? after : "");
  if (!benches.empty() && key == built) return *benches.back();
  std::vector<ChipOptions> chips;
  std::string error;
  // A bad chip list gives a bench with no chips, with the reason printed to stderr.
  if (!ParseChips(text ? text : "", chips, error)) {
    std::fprintf(stderr, "zu10-usb-emu: ZU10_USB_EMU: %s\n", error.c_str());
    chips.clear();
  }
  long unplugAfter = -1;
  if (after && *after) {
    const char* end = after + std::char_traits<char>::length(after);
    // The count must be wholly numeric and not negative; otherwise the bench never unplugs.
    if (std::from_chars(after, end, unplugAfter).ptr != end || unplugAfter < 0) {
      std::fprintf(stderr, "zu10-usb-emu: ZU10_USB_EMU_UNPLUG_AFTER: not a count: %s\n", after);
      unplugAfter = -1;
    }
  }
  benches.push_back(std::make_unique<Bench>(chips, unplugAfter));
  built = key;
  return *benches.back();
}

}  // namespace zu10::usbemu
