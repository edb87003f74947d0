// The unit protocol (probe, identification, read, write, verify) against a
// simulated unit whose answers pass through a line that the input controls:
// each byte the host waits for is delivered, held back (a time-out), changed,
// added or dropped, or the unit is unplugged. Whatever happens, a read changes
// only the bytes of its layout's blocks. Unless the line changed the unit's
// bytes, every exchange that answers Done agrees with what the unit holds.
//
// Input: one byte of unit configuration, one byte naming four exchanges (two
// bits each), then one control byte for each byte the host waits for; once
// they run out, the unit's bytes pass unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "codec/Image.h"
#include "errors/ErrorReporter.h"
#include "link/FTDI.h"
#include "link/UnitProtocol.h"
#include "sim/SimDevice.h"

namespace zu10 {
namespace {

class FuzzedLine : public FtDevice {
 public:
  FuzzedLine(SimDevice& unit, const uint8_t* ops, size_t size)
      : unit_(unit), ops_(ops), end_(ops + size) {}

  bool tampered = false;  // a byte of the unit's was changed, added or dropped

  FT_STATUS OpenEx(const std::string& d, uint32_t f) override { return unit_.OpenEx(d, f); }
  FT_STATUS SetBaudRate(uint32_t b) override { return unit_.SetBaudRate(b); }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return unit_.SetDataCharacteristics(w, s, p);
  }
  FT_STATUS SetFlowControl(uint16_t f, uint8_t on, uint8_t off) override {
    return unit_.SetFlowControl(f, on, off);
  }
  // The host sets the time-out before every byte; the unit's device hears of
  // it only when it changes, which keeps each run short.
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
    if (readMs == readMs_ && unit_.isOpen()) return FT_OK;
    readMs_ = readMs;
    return unit_.SetTimeouts(readMs, writeMs);
  }
  FT_STATUS SetChars(uint8_t a, uint8_t b, uint8_t c, uint8_t d) override {
    return unit_.SetChars(a, b, c, d);
  }
  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    return unit_.Write(buffer, count, written);
  }
  FT_STATUS Close() override { return unit_.Close(); }
  uint64_t NowMs() override { return unit_.NowMs() + heldMs_; }

  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      const uint8_t op = Next();
      if (op < 0xE0) {  // the unit's next byte, as it is
        uint32_t n = 0;
        FT_STATUS s = unit_.Read(out + done, 1, &n);
        if (s != FT_OK || n == 0) {
          if (read) *read = done;
          return done ? FT_OK : s;
        }
        ++done;
      } else if (op < 0xF0) {  // nothing comes within the time-out
        if (readMs_ != ~0u) heldMs_ += readMs_;
        break;
      } else if (op < 0xF4) {  // pulled out
        unit_.plugged = false;
      } else if (op < 0xF8) {  // the unit's next byte, changed
        uint32_t n = 0;
        if (unit_.Read(out + done, 1, &n) == FT_OK && n == 1) {
          out[done++] ^= static_cast<uint8_t>(Next() | 1);
          tampered = true;
        }
      } else if (op < 0xFC) {  // a byte the unit did not send
        out[done++] = Next();
        tampered = true;
      } else {  // the unit's next byte, lost
        uint8_t lost = 0;
        uint32_t n = 0;
        if (unit_.Read(&lost, 1, &n) == FT_OK && n == 1) tampered = true;
      }
    }
    if (read) *read = done;
    return FT_OK;
  }

 private:
  uint8_t Next() { return ops_ < end_ ? *ops_++ : 0; }

  SimDevice& unit_;
  const uint8_t* ops_;
  const uint8_t* end_;
  uint32_t readMs_ = ~0u;
  uint64_t heldMs_ = 0;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

// The first count bytes of a and b are the same.
template <class A, class B>
bool SameBytes(const A& a, const B& b, size_t count) {
  return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count), b.begin());
}

}  // namespace
}  // namespace zu10

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zu10;
  if (size < 2) return 0;
  static const bool reporter = GlobalErrorHandlerCreate(nullptr, nullptr, "");
  (void)reporter;
  Reporter().clear();
  Reporter().traceEnabled = false;

  SimConfig config;
  config.model = data[0] & 1 ? UnitType::LC5 : UnitType::VI10;
  config.oldLayout = data[0] & 2;
  config.writeLocked = data[0] & 4;
  config.baud = 0;
  const uint8_t script = data[1];
  SimDevice unit(config);
  const SimUnit& u = unit.unit();
  auto line = std::make_unique<FuzzedLine>(unit, data + 2, size - 2);
  FuzzedLine& wire = *line;
  FTDI usb(std::move(line));
  UnitProtocol protocol(usb);

  // The host's images: what a read brings and a write sends.
  EEprom eeprom{};
  Store store{};
  for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<uint8_t>(i * 5 + 1);
  for (size_t i = 0; i < store.size(); ++i) store[i] = static_cast<uint8_t>(i * 3 + 7);
  const ProgressReport progress = [](int, int) {};

  for (int step = 0; step < 4; ++step) {
    const int exchange = (script >> (2 * step)) & 3;
    wire.tampered = false;
    if (!protocol.Open().done()) continue;
    const bool probed = protocol.Probe().done();
    const Identification id = protocol.Identify();
    if (id.done() && !wire.tampered)
      Check(id.lines == u.Identity() && id.oldLayout == config.oldLayout && id.model &&
            id.model->type == config.model && id.writeLocked == config.writeLocked);
    const bool old = id.done() ? id.oldLayout : config.oldLayout;
    const size_t mainBytes = MainBlockSize(old), storeBytes = StoreBlockSize(old);
    if (!probed || !id.done()) {
      protocol.Close();
      continue;
    }
    if (exchange == 0) {
      const EEprom eepromBefore = eeprom;
      const Store storeBefore = store;
      const LinkOutcome read = protocol.Read(eeprom, store, old, progress);
      // Only the blocks of the layout change, whatever came over the line.
      Check(std::equal(eeprom.begin() + kEEpromSize, eeprom.end(),
                       eepromBefore.begin() + kEEpromSize));
      Check(std::equal(store.begin() + storeBytes, store.end(), storeBefore.begin() + storeBytes));
      if (read.done() && !wire.tampered)
        Check(SameBytes(u.eeprom, eeprom, mainBytes) && SameBytes(u.store, store, storeBytes) &&
              (old || std::equal(u.persistent.begin(), u.persistent.end(),
                                 eeprom.begin() + kPersistentStart)));
    } else if (exchange == 1) {
      // A write changes the images a little each time, so that it changes the unit.
      eeprom[static_cast<size_t>(step * 37) % mainBytes] ^= 0x5A;
      store[static_cast<size_t>(step * 401) % storeBytes] ^= 0xA5;
      const LinkOutcome written = protocol.Write(eeprom, store, old, progress);
      if (written.done() && !wire.tampered)
        Check(SameBytes(u.eeprom, eeprom, mainBytes) && SameBytes(u.store, store, storeBytes));
    } else if (exchange == 2) {
      const LinkOutcome verified = protocol.Verify(eeprom, store, old, progress);
      // The old layout's last main bytes are compared by the check value only.
      if (verified.done() && !wire.tampered)
        Check(SameBytes(u.eeprom, eeprom, old ? 440 : mainBytes) &&
              SameBytes(u.store, store, storeBytes));
    }
    protocol.Close();
  }
  return 0;
}
