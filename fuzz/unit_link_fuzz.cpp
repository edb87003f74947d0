// The window's unit commands (Connect, Read, Write, Verify and the presence
// probe) against a simulated unit whose answers pass through a line that the
// input controls: each byte the host waits for is delivered, held back (a
// time-out), changed, added or dropped, or the unit is unplugged. A command
// that ends without a message and still connected has succeeded; unless the
// line changed the unit's bytes, what it leaves must agree with what the unit
// holds.
//
// Input: one byte of unit configuration, one byte naming four commands (two
// bits each), then one control byte for each byte the host waits for; once
// they run out, the unit's bytes pass unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"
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
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t writeMs) override {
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
        heldMs_ += readMs_;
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
  uint32_t readMs_ = 0;
  uint64_t heldMs_ = 0;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace
}  // namespace zu10

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zu10;
  if (size < 2) return 0;
  SimConfig config;
  config.model = data[0] & 1 ? SimModel::LC5 : SimModel::VI10;
  config.oldLayout = data[0] & 2;
  config.writeLocked = data[0] & 4;
  config.baud = 0;
  const uint8_t script = data[1];
  SimDevice unit(config);
  ScriptedDialogs dialogs;
  MemorySettings settings;
  FixedClock clock;
  GlobalErrorHandlerCreate(&dialogs, &clock, "");
  Reporter().traceEnabled = false;
  {
    auto line = std::make_unique<FuzzedLine>(unit, data + 2, size - 2);
    FuzzedLine& wire = *line;
    frmMain f(Ports{dialogs, settings, clock, std::move(line)});
    f.Form_Load();
    f.cmdConnect_Click();
    for (int step = 0; step < 4; ++step) {
      const int command = (script >> (2 * step)) & 3;
      if (command == 3) {
        f.tmrConnect_Timer();
        continue;
      }
      PushButton& button = command == 0 ? f.cmdGet : command == 1 ? f.cmdPut : f.cmdVerify;
      if (!button.enabled()) continue;
      const size_t boxes = dialogs.boxes.size(), reports = Reporter().reports().size();
      const bool wasTampered = wire.tampered;
      wire.tampered = false;
      button.click();
      const bool verified = command == 2 && dialogs.boxes.size() == boxes + 1 &&
                            dialogs.boxes.back().text ==
                                "EEprom and Store contents verified correctly";
      const bool quiet = dialogs.boxes.size() == boxes && Reporter().reports().size() == reports;
      const bool succeeded = f.UnitConnected && (command == 2 ? verified : quiet);
      const bool clean = !wire.tampered;
      wire.tampered = wasTampered || wire.tampered;
      if (!succeeded || !clean) continue;
      const SimUnit& u = unit.unit();
      const bool old = f.OldEEpromLayout;
      const size_t mainBytes = old ? 512 : 448, storeBytes = old ? 4096 : 3840;
      const auto sameMain = [&](size_t count) {
        return std::equal(u.eeprom.begin(), u.eeprom.begin() + count, f.EEpromImage.begin());
      };
      const bool sameStore =
          std::equal(u.store.begin(), u.store.begin() + storeBytes, f.StoreImage.begin());
      if (command == 0)
        Check(sameMain(mainBytes) && sameStore &&
              (old || std::equal(u.persistent.begin(), u.persistent.end(),
                                 f.EEpromImage.begin() + 448)));
      else if (command == 1)
        Check(sameMain(mainBytes) && sameStore);
      else
        Check(sameMain(old ? 440 : mainBytes) && sameStore);
    }
  }
  GlobalErrorHandlerDestroy();
  return 0;
}
