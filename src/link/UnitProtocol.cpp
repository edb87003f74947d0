#include "link/UnitProtocol.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr uint8_t kProbe = 0x14, kPresent = 0x11, kAck = 0x06;
constexpr char kIdentify = 'v', kRead = '#', kReadPersistent = '$', kWrite = '!', kReset = 'R';
constexpr char kTuneNormal = '0';
constexpr int16_t kProbeByteMs = 2500;
// A unit that keeps sending without ever answering 0x11 is given up after
// this long in all, on the device's clock.
constexpr uint64_t kProbeTotalMs = 5000;
constexpr int16_t kByteMs = 250;         // read bytes, check bytes, store bytes of a verify
constexpr int16_t kVerifyMainMs = 2500;  // main-block bytes of a verify
constexpr int16_t kAckMs = 2000;         // every acknowledgement but the old main block's
constexpr int16_t kOldMainAckMs = 250;   // acknowledgements of the old layout's main block
constexpr int kOldCompared = 440;        // old layout: main bytes compared one by one

constexpr const char* kCompiledPrefix = "Compiled on ";
constexpr const char* kLayoutPrefix = "EEprom Layout Version ";
constexpr const char* kOldFirmware = "1.14";
constexpr const char* kWriteLock = "Fitted";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}
bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

void Report(const ProgressReport& progress, int count, int total) {
  if (progress) progress(count, total);
}

// The two check bytes of a block, low byte first; none on a time-out.
std::optional<uint16_t> ReceiveCheck(FTDI& usb) {
  const int low = usb.UsbRx(kByteMs);
  if (low < 0) return std::nullopt;
  const int high = usb.UsbRx(kByteMs);
  if (high < 0) return std::nullopt;
  return static_cast<uint16_t>(low | high << 8);
}

void TraceImage(const EEprom& image) {
  if (!Reporter().traceEnabled) return;
  std::istringstream dump(DisplayEEprom(image));
  for (std::string row; std::getline(dump, row);) Reporter().log(row);
}

void AddBlock(std::vector<UnitBlock>& blocks, UnitBlock block) {
  if (blocks.empty() || blocks.back() != block) blocks.push_back(block);
}

LinkOutcome TimedOut(LinkOutcome outcome, UnitBlock block) {
  outcome.result = LinkResult::TimeOut;
  outcome.block = block;
  return outcome;
}

}  // namespace

LinkOutcome UnitProtocol::Open() {
  LinkOutcome outcome;
  if (!usb_.UsbOpen()) outcome.result = LinkResult::NoDevice;
  return outcome;
}

void UnitProtocol::Close() {
  usb_.UsbClose();
}

LinkOutcome UnitProtocol::Probe() {
  LinkOutcome outcome;
  outcome.result = LinkResult::NoAnswer;
  usb_.UsbOutput(ByteText(kProbe));
  const uint64_t start = usb_.device().NowMs();
  for (;;) {
    const int b = usb_.UsbRx(kProbeByteMs);
    if (b < 0) return outcome;
    if (b == kPresent) {
      outcome.result = LinkResult::Done;
      return outcome;
    }
    outcome.answer = b;
    if (usb_.device().NowMs() - start >= kProbeTotalMs) {
      Reporter().log("+++ No presence answer among the unit's bytes, probe given up");
      return outcome;
    }
  }
}

Identification UnitProtocol::Identify() {
  Identification id;
  id.result = LinkResult::BadIdentification;
  usb_.UsbOutput(std::string(1, kIdentify));
  for (std::string& line : id.lines) {
    line = usb_.RxString();
    if (usb_.LineTimedOut) ++id.linesTimedOut;
  }
  const auto& [version, compiled, layout] = id.lines;
  id.complete = !version.empty() && !compiled.empty() && !layout.empty();
  // A chip that stopped taking bytes closed the link: the unit went away.
  if (!id.complete && usb_.LinkHandle == 0) id.result = LinkResult::NoDevice;
  if (!id.complete) return id;
  id.oldLayout = Contains(version, kOldFirmware);
  id.model = ModelOfVersionLine(version);
  if (id.model && StartsWith(compiled, kCompiledPrefix) && StartsWith(layout, kLayoutPrefix)) {
    id.writeLocked = Contains(layout, kWriteLock);
    id.result = LinkResult::Done;
  }
  return id;
}

LinkOutcome UnitProtocol::Overran(LinkOutcome outcome) const {
  if (!outcome.done() && usb_.RxOverrun) outcome.result = LinkResult::Overrun;
  return outcome;
}

LinkOutcome UnitProtocol::Read(EEprom& eeprom, Store& store, bool oldLayout,
                               const ProgressReport& progress) {
  usb_.RxOverrun = false;
  return Overran(ReadBlocks(eeprom, store, oldLayout, progress));
}

LinkOutcome UnitProtocol::Verify(const EEprom& eeprom, const Store& store, bool oldLayout,
                                 const ProgressReport& progress) {
  usb_.RxOverrun = false;
  return Overran(VerifyBlocks(eeprom, store, oldLayout, progress));
}

LinkOutcome UnitProtocol::ReadBlocks(EEprom& eeprom, Store& store, bool oldLayout,
                                     const ProgressReport& progress) {
  LinkOutcome outcome;
  const int total = ReadTotal(oldLayout);
  // One block and its check value, the first byte counting as `first` of the
  // progress; false on a time-out.
  auto block = [&](uint8_t* dest, int count, int first, UnitBlock which) {
    for (int i = 0; i < count; ++i) {
      const int b = usb_.UsbRx(kByteMs);
      if (b < 0) return false;
      dest[i] = static_cast<uint8_t>(b);
      Report(progress, first + i, total);
    }
    const std::optional<uint16_t> check = ReceiveCheck(usb_);
    if (!check) return false;
    if (*check != BlockCrc(dest, static_cast<size_t>(count))) {
      outcome.badBlocks.push_back(which);
      outcome.result = LinkResult::BadCheckValue;
    }
    return true;
  };
  const int mainBytes = MainBlockSize(oldLayout), storeBytes = StoreBlockSize(oldLayout);
  usb_.UsbOutput(std::string(1, kRead));
  if (!block(eeprom.data(), mainBytes, 1, UnitBlock::Main))
    return TimedOut(outcome, UnitBlock::Main);
  if (!block(store.data(), storeBytes, mainBytes + 1, UnitBlock::Store))
    return TimedOut(outcome, UnitBlock::Store);
  if (PersistentBlockSize(oldLayout) > 0) {
    usb_.UsbOutput(std::string(1, kReadPersistent));
    if (!block(eeprom.data() + kPersistentStart, PersistentBlockSize(oldLayout),
               mainBytes + storeBytes + 1, UnitBlock::Persistent))
      return TimedOut(outcome, UnitBlock::Persistent);
  }
  return outcome;
}

LinkOutcome UnitProtocol::Write(const EEprom& eeprom, const Store& store, bool oldLayout,
                                const ProgressReport& progress) {
  LinkOutcome outcome;
  const int total = WriteTotal(oldLayout);
  int packet = 0;
  // The answer to packet `packet`; false (the outcome told) unless acknowledged.
  auto acknowledged = [&](int16_t timeoutMs) {
    const int answer = usb_.UsbRx(timeoutMs);
    if (answer == kAck) return true;
    outcome.result = answer < 0 ? LinkResult::MissingAck : LinkResult::Refused;
    outcome.packet = packet;
    outcome.answer = answer;
    return false;
  };
  // Sends a block in packets, each answered by an acknowledgement.
  auto packets = [&](const uint8_t* data, int count, int progressBase, int16_t ackMs) {
    for (int at = 0; at < count; at += kPacketSize) {
      ++packet;
      for (int i = at; i < at + kPacketSize; ++i) {
        usb_.UsbOutput(ByteText(data[i]));
        Report(progress, progressBase + i, total);
      }
      if (!acknowledged(ackMs)) return false;
    }
    return true;
  };
  const int mainBytes = MainBlockSize(oldLayout);
  usb_.UsbOutput(std::string(1, kWrite));
  // Under the current layout the unit acknowledges the command itself.
  if (!oldLayout && !acknowledged(kAckMs)) return outcome;
  if (!packets(eeprom.data(), mainBytes, 1, oldLayout ? kOldMainAckMs : kAckMs)) return outcome;
  packets(store.data(), StoreBlockSize(oldLayout), mainBytes, kAckMs);
  return outcome;
}

LinkOutcome UnitProtocol::VerifyBlocks(const EEprom& eeprom, const Store& store, bool oldLayout,
                                       const ProgressReport& progress) {
  LinkOutcome outcome;
  const int total = WriteTotal(oldLayout);
  const int mainBytes = MainBlockSize(oldLayout), storeBytes = StoreBlockSize(oldLayout);
  auto differs = [&](UnitBlock block) {
    outcome.result = LinkResult::VerifyMismatch;
    AddBlock(outcome.badBlocks, block);
  };
  // Whether a byte of the block being received differs from the image,
  // compared one by one or not.
  bool bytesDiffer = false;
  // The check value the unit sends must be that of the image's own bytes.
  // When every byte came as the image holds it, a wrong check value is a
  // fault of the transfer, not a difference.
  auto checkMatches = [&](const uint8_t* image, int count, UnitBlock block) {
    const std::optional<uint16_t> check = ReceiveCheck(usb_);
    if (!check) return false;
    if (*check != BlockCrc(image, static_cast<size_t>(count))) {
      if (bytesDiffer) {
        differs(block);
      } else {
        if (outcome.result == LinkResult::Done) outcome.result = LinkResult::BadCheckValue;
        AddBlock(outcome.badBlocks, block);
      }
    }
    bytesDiffer = false;
    return true;
  };
  usb_.UsbOutput(std::string(1, kRead));
  for (int k = 0; k < mainBytes; ++k) {
    const int b = usb_.UsbRx(kVerifyMainMs);
    if (b < 0) return TimedOut(outcome, UnitBlock::Main);
    if (b != eeprom[static_cast<size_t>(k)]) {
      bytesDiffer = true;
      // The old layout's last main bytes are left to the check value.
      if (!oldLayout) {
        differs(UnitBlock::Main);
      } else if (k < kOldCompared) {
        Reporter().log("+++ Verification ERROR in eeProm");
        TraceImage(eeprom);
        differs(UnitBlock::Main);
      }
    }
    Report(progress, k + 1, total);
  }
  if (!checkMatches(eeprom.data(), mainBytes, UnitBlock::Main))
    return TimedOut(outcome, UnitBlock::Main);
  for (int j = 0; j < storeBytes; ++j) {
    const int b = usb_.UsbRx(kByteMs);
    if (b < 0) return TimedOut(outcome, UnitBlock::Store);
    if (b != store[static_cast<size_t>(j)]) {
      bytesDiffer = true;
      if (oldLayout) Reporter().log("+++ Verification ERROR in SerialEEprom");
      differs(UnitBlock::Store);
    }
    Report(progress, j + mainBytes + 1, total);
  }
  if (!checkMatches(store.data(), storeBytes, UnitBlock::Store))
    return TimedOut(outcome, UnitBlock::Store);
  return outcome;
}

void UnitProtocol::AwaitQuiet(int ms) {
  constexpr int16_t kStepMs = 250;
  const uint64_t start = usb_.device().NowMs();
  // A device that fails its reads at once ends the wait after as many steps.
  for (int step = 0; step <= ms / kStepMs; ++step) {
    const uint64_t waited = usb_.device().NowMs() - start;
    if (waited >= static_cast<uint64_t>(ms)) return;
    usb_.UsbRx(
        static_cast<int16_t>(std::min<uint64_t>(kStepMs, static_cast<uint64_t>(ms) - waited)));
  }
}

void UnitProtocol::Tune(int index) {
  usb_.UsbOutput(ByteText(static_cast<uint8_t>(kTuneNormal + index)));
}

void UnitProtocol::Reset() {
  usb_.UsbOutput(std::string(1, kReset));
}

}  // namespace zu10
