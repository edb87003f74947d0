// The unit protocol against the simulated unit on its virtual clock, with no
// window: what each exchange returns, what it leaves in the images, what it
// sends, its progress and its time-outs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "link/UnitProtocol.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

// Each test builds a fresh chain through Plug, a simulated device inside an FTDI link inside a
// UnitProtocol. The fixture keeps sim as a plain pointer to that device so it can reach the unit's
// memories, its received bytes and its call log. Calling Plug again inside a loop replaces all
// three objects, so every case starts from factory memories.
class UnitProtocolTest : public ReporterFixture {
 protected:
  // A fresh unit with this configuration and factory memories, the link open.
  SimUnit& Plug(const SimConfig& config) {
    auto device = std::make_unique<SimDevice>(config);
    // The raw pointer has to be read before the device is moved into the FTDI, because the
    // unique_ptr is empty after the move.
    sim = device.get();
    usb = std::make_unique<FTDI>(std::move(device));
    protocol = std::make_unique<UnitProtocol>(*usb);
    // These are distinct factory patterns so a test can tell which block a byte came from. The
    // cast keeps only the low byte, so eeprom[40] = 40*7+3 = 283, stored as 27.
    for (size_t i = 0; i < sim->unit().eeprom.size(); ++i)
      sim->unit().eeprom[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t i = 0; i < sim->unit().persistent.size(); ++i)
      sim->unit().persistent[i] = static_cast<uint8_t>(i + 100);
    for (size_t i = 0; i < sim->unit().store.size(); ++i)
      sim->unit().store[i] = static_cast<uint8_t>(i * 13 + 1);
    // Open must succeed here. The probe tests expect only the probe byte in received, so Open
    // sends the unit nothing.
    EXPECT_TRUE(protocol->Open().done());
    // Clearing the call log after Open means TimeoutRuns sees only the time-outs the test's own
    // exchange sets.
    sim->calls.clear();
    return sim->unit();
  }
  SimUnit& unit() { return sim->unit(); }

  // Records every progress report.
  ProgressReport Recorder() {
    // The lambda captures this, so reports go into the fixture's counts and totals. Tests clear
    // both before each transfer they check.
    return [this](int count, int total) {
      counts.push_back(count);
      totals.push_back(total);
    };
  }
  // The read time-outs asked for, one entry per run of equal values.
  std::vector<std::string> TimeoutRuns() const {
    std::vector<std::string> runs;
    // rfind at position 0 is a prefix test. Only SetTimeouts calls are compared with runs.back(),
    // so other calls between two equal time-outs do not start a new run. For example, 250, Read,
    // 250, 2000 gives two entries.
    for (const std::string& call : sim->calls)
      if (call.rfind("SetTimeouts", 0) == 0 && (runs.empty() || runs.back() != call))
        runs.push_back(call);
    return runs;
  }
  // What the unit should hold after a write of the images (for this layout).
  void ExpectUnitHolds(const EEprom& eeprom, const Store& store, bool old) {
    // Only the first MainBlockSize(old) and StoreBlockSize(old) bytes are compared. Image bytes
    // beyond the layout's blocks are not checked.
    EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.begin() + MainBlockSize(old),
                           unit().eeprom.begin()));
    EXPECT_TRUE(
        std::equal(store.begin(), store.begin() + StoreBlockSize(old), unit().store.begin()));
  }

  SimDevice* sim = nullptr;
  std::unique_ptr<FTDI> usb;
  std::unique_ptr<UnitProtocol> protocol;
  // Parallel lists holding one entry per progress report: the count reached and the total it was
  // reported against.
  std::vector<int> counts, totals;
  // Caller-side images handed to Read, Write and Verify. They are zero at construction and
  // refilled by each test that checks them.
  EEprom eeprom{};
  Store store{};
};

// Builds a configuration with just the model and the layout set. The model defaults to VI10 and
// all other fields keep their defaults.
SimConfig Config(bool old, UnitType model = UnitType::VI10) {
  SimConfig c;
  c.model = model;
  c.oldLayout = old;
  return c;
}

TEST_F(UnitProtocolTest, NoDeviceIsToldByOpen) {
  auto device = std::make_unique<SimDevice>();
  // With the device unplugged, Open must report NoDevice, and LinkHandle stays 0, meaning no link
  // was opened.
  device->plugged = false;
  FTDI link(std::move(device));
  UnitProtocol p(link);
  EXPECT_EQ(p.Open().result, LinkResult::NoDevice);
  EXPECT_EQ(link.LinkHandle, 0u);
}

TEST_F(UnitProtocolTest, ProbeAnswers) {
  struct Case {
    const char* name;
    void (*fault)(SimFaults&);
    LinkResult result;
  };
  // Noise before the answer is skipped and still gives Done. A silent unit and a babbling unit
  // both end as NoAnswer.
  const Case cases[] = {
      {"present", [](SimFaults&) {}, LinkResult::Done},
      {"noise first", [](SimFaults& f) { f.noise = "\x06\x00\xFFz"; }, LinkResult::Done},
      {"silent", [](SimFaults& f) { f.noProbeAnswer = true; }, LinkResult::NoAnswer},
      {"babbling", [](SimFaults& f) { f.babble = true; }, LinkResult::NoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config;
    // The capture-less lambdas convert to plain function pointers. Each one sets a single fault on
    // the fresh configuration.
    c.fault(config.faults);
    Plug(config);
    EXPECT_EQ(protocol->Probe().result, c.result);
    EXPECT_EQ(unit().received, std::vector<uint8_t>{0x14});
    // Whatever the outcome, the last read time-out the probe asks for is 2500 ms.
    EXPECT_EQ(TimeoutRuns().back(), "SetTimeouts(2500,0)");
    // A babbling unit is given up after 5 seconds in all.
    if (std::string(c.name) == "babbling") {
      // The time is read from the simulator's virtual clock, so this five-second bound costs no
      // real time.
      EXPECT_GE(sim->NowMs(), 5000u);
    }
  }
}

TEST_F(UnitProtocolTest, IdentificationTellsModelLayoutAndLock) {
  struct Case {
    UnitType model;
    bool old, locked;
  };
  // These cases cover an old-layout LC5, a locked current-layout VI10, and an unlocked old-layout
  // VI10, so model, layout and lock each vary independently.
  for (const Case& c : {Case{UnitType::LC5, true, false}, Case{UnitType::VI10, false, true},
                        Case{UnitType::VI10, true, false}}) {
    SimConfig config = Config(c.old, c.model);
    config.writeLocked = c.locked;
    Plug(config);
    const Identification id = protocol->Identify();
    EXPECT_TRUE(id.done());
    EXPECT_TRUE(id.complete);
    EXPECT_EQ(id.lines, unit().Identity());
    // The model is compared by address, so Identify must return the shared entry that ModelOf
    // gives.
    EXPECT_EQ(id.model, &ModelOf(c.model));
    EXPECT_EQ(id.oldLayout, c.old);
    EXPECT_EQ(id.writeLocked, c.locked);
  }
}

TEST_F(UnitProtocolTest, BadIdentifications) {
  SimConfig foreign = Config(true);
  foreign.faults.foreignIdentity = true;
  Plug(foreign);
  Identification id = protocol->Identify();
  EXPECT_EQ(id.result, LinkResult::BadIdentification);
  EXPECT_TRUE(id.complete);  // the layout is still read from a complete set of lines
  EXPECT_TRUE(id.oldLayout);
  // A foreign identity yields no model, yet no line timed out, which keeps it apart from the
  // silent case below.
  EXPECT_EQ(id.model, nullptr);
  EXPECT_EQ(id.linesTimedOut, 0);

  SimConfig silent;
  silent.faults.noVersionAnswer = true;
  Plug(silent);
  id = protocol->Identify();
  EXPECT_EQ(id.result, LinkResult::BadIdentification);
  EXPECT_FALSE(id.complete);
  EXPECT_EQ(id.lines, (std::array<std::string, 3>{}));
  EXPECT_EQ(id.linesTimedOut, 3);  // told to the caller, once a line
  EXPECT_TRUE(dialogs.boxes.empty());  // the link shows nothing itself
}

TEST_F(UnitProtocolTest, ReadFillsTheLayoutsBlocksAndCountsEveryByte) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old" : "current");
    Plug(Config(old));
    // 0xEE is a sentinel value: any byte the read does not write keeps it, so bytes outside the
    // blocks can be checked.
    eeprom.fill(0xEE);
    store.fill(0xEE);
    counts.clear();
    totals.clear();
    EXPECT_TRUE(protocol->Read(eeprom, store, old, Recorder()).done());
    EXPECT_TRUE(std::equal(unit().eeprom.begin(), unit().eeprom.begin() + MainBlockSize(old),
                           eeprom.begin()));
    if (!old) {
      // In the current layout the persistent block lands in the image at offset 448, straight
      // after the main block's bytes.
      EXPECT_TRUE(
          std::equal(unit().persistent.begin(), unit().persistent.end(), eeprom.begin() + 448));
    }
    EXPECT_TRUE(std::equal(unit().store.begin(), unit().store.begin() + StoreBlockSize(old),
                           store.begin()));
    EXPECT_EQ(store[3840], old ? unit().store[3840] : 0xEE);  // beyond the current layout's block
    // Byte 512 is written by neither layout's read.
    EXPECT_EQ(eeprom[512], 0xEE);
    // There is one report per byte with counts 1, 2, … ReadTotal(old), each against a total of
    // 4608 for the old layout or 4352 for the current one.
    std::vector<int> expected(static_cast<size_t>(ReadTotal(old)));
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(totals.front(), old ? 4608 : 4352);
    // The old layout sends only '#'. The current layout, which also has the persistent block,
    // sends '#' and then '$'.
    EXPECT_EQ(std::string(unit().received.begin(), unit().received.end()), old ? "#" : "#$");
    // The whole read runs under one 250 ms time-out.
    EXPECT_EQ(TimeoutRuns(), std::vector<std::string>{"SetTimeouts(250,0)"});
  }
}

TEST_F(UnitProtocolTest, ReadFaults) {
  struct Case {
    bool old;
    SimBlock badCheck;
    // stopAfter is the number of bytes the unit sends before it falls silent; -1 means it never
    // stops.
    long stopAfter;
    LinkResult result;
    UnitBlock block;                   // where the time-out struck
    std::vector<UnitBlock> badBlocks;  // told even when a later block timed out
  };
  const Case cases[] = {
      {false, SimBlock::Main, -1, LinkResult::BadCheckValue, UnitBlock::None, {UnitBlock::Main}},
      {false, SimBlock::Store, -1, LinkResult::BadCheckValue, UnitBlock::None, {UnitBlock::Store}},
      {false, SimBlock::Persistent, -1, LinkResult::BadCheckValue, UnitBlock::None,
       {UnitBlock::Persistent}},
      {true, SimBlock::Store, -1, LinkResult::BadCheckValue, UnitBlock::None, {UnitBlock::Store}},
      {false, SimBlock::None, 100, LinkResult::TimeOut, UnitBlock::Main, {}},
      {false, SimBlock::None, 449, LinkResult::TimeOut, UnitBlock::Main, {}},  // in the check value
      {false, SimBlock::Main, 500, LinkResult::TimeOut, UnitBlock::Store, {UnitBlock::Main}},
      {false, SimBlock::None, 4300, LinkResult::TimeOut, UnitBlock::Persistent, {}},
      {true, SimBlock::None, 600, LinkResult::TimeOut, UnitBlock::Store, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stop after " + std::to_string(c.stopAfter) + ", bad check " +
                 std::to_string(static_cast<int>(c.badCheck)));
    SimConfig config = Config(c.old);
    config.faults.badCheck = c.badCheck;
    config.faults.stopAfter = c.stopAfter;
    Plug(config);
    eeprom.fill(0xEE);
    // A null progress report is accepted.
    const LinkOutcome o = protocol->Read(eeprom, store, c.old, nullptr);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.block, c.block);
    EXPECT_EQ(o.badBlocks, c.badBlocks);
    // Bytes received before a time-out stay; the read goes on after a bad check value.
    if (c.stopAfter > 0 && c.stopAfter < 448) {
      EXPECT_EQ(eeprom[static_cast<size_t>(c.stopAfter - 1)],
                unit().eeprom[static_cast<size_t>(c.stopAfter - 1)]);
      EXPECT_EQ(eeprom[static_cast<size_t>(c.stopAfter)], 0xEE);
    }
    // After a bad check value the read continues, so the store block still arrives whole.
    if (c.result == LinkResult::BadCheckValue) {
      EXPECT_TRUE(std::equal(store.begin(), store.begin() + StoreBlockSize(c.old),
                             unit().store.begin()));
    }
  }
}

TEST_F(UnitProtocolTest, WriteSendsAcknowledgedPacketsAndCountsEveryByte) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old" : "current");
    Plug(Config(old));
    // The patterns differ from the unit's factory patterns, so a match afterwards proves the bytes
    // were written.
    for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<uint8_t>(i ^ 0x5A);
    for (size_t i = 0; i < store.size(); ++i) store[i] = static_cast<uint8_t>(i * 3);
    const auto persistentBefore = unit().persistent;
    counts.clear();
    totals.clear();
    EXPECT_TRUE(protocol->Write(eeprom, store, old, Recorder()).done());
    ExpectUnitHolds(eeprom, store, old);
    EXPECT_EQ(unit().persistent, persistentBefore);  // never written
    // The unit receives the '!' command and then every byte counted, which gives 1 +
    // WriteTotal(old) bytes.
    EXPECT_EQ(unit().received.size(), static_cast<size_t>(1 + WriteTotal(old)));
    EXPECT_EQ(unit().received.front(), '!');
    EXPECT_EQ(totals.front(), old ? 4608 : 4288);
    // Main byte i counts i+1; store byte j counts j plus the main block's size.
    EXPECT_EQ(counts.size(), static_cast<size_t>(WriteTotal(old)));
    EXPECT_EQ(counts[0], 1);
    // The first store byte (j = 0) counts MainBlockSize(old). A write therefore ends at
    // WriteTotal(old) - 1, whereas a verify ends at WriteTotal(old).
    EXPECT_EQ(counts[static_cast<size_t>(MainBlockSize(old))], MainBlockSize(old));
    EXPECT_EQ(counts.back(), WriteTotal(old) - 1);
    // The old layout first asks for 250 ms and then for 2000 ms. The current layout asks only for
    // 2000 ms.
    EXPECT_EQ(TimeoutRuns(), old ? (std::vector<std::string>{"SetTimeouts(250,0)",
                                                             "SetTimeouts(2000,0)"})
                                 : std::vector<std::string>{"SetTimeouts(2000,0)"});
  }
}

TEST_F(UnitProtocolTest, WriteStopsAtARefusedOrUnansweredPacket) {
  struct Case {
    bool old, locked;
    // refuse is the number of the packet the unit answers with a NAK. Packets count from 1, with
    // the command as packet 0.
    int refuse;
    LinkResult result;
    int packet;
    size_t sent;  // bytes the unit received, the command included
  };
  const Case cases[] = {
      {false, false, 3, LinkResult::Refused, 3, 1 + 3 * 64},
      {true, false, 1, LinkResult::Refused, 1, 1 + 64},
      {false, false, 8, LinkResult::Refused, 8, 1 + 8 * 64},  // the first store packet
      {true, false, 72, LinkResult::Refused, 72, 1 + 72 * 64},
      {false, true, 0, LinkResult::MissingAck, 0, 1},  // no answer to the command
      {true, true, 0, LinkResult::MissingAck, 1, 1 + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("packet " + std::to_string(c.packet));
    SimConfig config = Config(c.old);
    config.writeLocked = c.locked;
    config.faults.refusePacket = c.refuse;
    Plug(config);
    const LinkOutcome o = protocol->Write(eeprom, store, c.old, nullptr);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.packet, c.packet);
    // answer holds the unit's reply byte: kNak for a refusal, and -1 when no reply came.
    EXPECT_EQ(o.answer, c.result == LinkResult::Refused ? SimUnit::kNak : -1);
    EXPECT_EQ(unit().received.size(), c.sent);
  }
}

TEST_F(UnitProtocolTest, VerifyComparesWithTheImages) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old" : "current");
    Plug(Config(old));
    // Reading first makes the images equal to the unit, so the verify that follows must pass.
    ASSERT_TRUE(protocol->Read(eeprom, store, old, nullptr).done());
    unit().received.clear();
    sim->calls.clear();
    counts.clear();
    totals.clear();
    EXPECT_TRUE(protocol->Verify(eeprom, store, old, Recorder()).done());
    // Verify is a read compared against the images, so it sends only '#'.
    EXPECT_EQ(unit().received, std::vector<uint8_t>{'#'});  // never the persistent block
    EXPECT_EQ(counts.size(), static_cast<size_t>(WriteTotal(old)));
    EXPECT_EQ(counts.back(), WriteTotal(old));
    EXPECT_EQ(totals.front(), old ? 4608 : 4288);
    // Verify first asks for 2500 ms and then for 250 ms.
    EXPECT_EQ(TimeoutRuns(), (std::vector<std::string>{"SetTimeouts(2500,0)",
                                                       "SetTimeouts(250,0)"}));
  }
}

TEST_F(UnitProtocolTest, VerifyFaults) {
  struct Case {
    const char* name;
    bool old;
    // Offset 0 stands for "unchanged", so byte 0 itself cannot be chosen for a case.
    size_t eepromByte, storeByte;  // a byte of the images changed (0: none)
    long stopAfter;
    LinkResult result;
    UnitBlock block;
    std::vector<UnitBlock> badBlocks;
    // The old layout logs the mismatch for byte 10, but byte 450, past 440, is caught only by the
    // check value and is not logged.
    bool logged;  // "+++ Verification ERROR in eeProm" was logged
  };
  const Case cases[] = {
      {"main byte", false, 10, 0, -1, LinkResult::VerifyMismatch, UnitBlock::None,
       {UnitBlock::Main}, false},
      {"store byte", false, 0, 3000, -1, LinkResult::VerifyMismatch, UnitBlock::None,
       {UnitBlock::Store}, false},
      {"old main byte", true, 10, 0, -1, LinkResult::VerifyMismatch, UnitBlock::None,
       {UnitBlock::Main}, true},
      {"old main byte past 440, by the check value", true, 450, 0, -1,
       LinkResult::VerifyMismatch, UnitBlock::None, {UnitBlock::Main}, false},
      {"stops in the main block", false, 0, 0, 200, LinkResult::TimeOut, UnitBlock::Main, {},
       false},
      {"stops in the store block", false, 0, 0, 1000, LinkResult::TimeOut, UnitBlock::Store, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config = Config(c.old);
    Plug(config);
    ASSERT_TRUE(protocol->Read(eeprom, store, c.old, nullptr).done());
    // The stop is set only after the read, so it affects only the verify's traffic.
    unit().config.faults.stopAfter = c.stopAfter;
    // XOR with 0xFF changes every bit, so the byte is sure to differ from the unit.
    if (c.eepromByte) eeprom[c.eepromByte] ^= 0xFF;
    if (c.storeByte) store[c.storeByte] ^= 0xFF;
    // Clearing the reporter leaves only the lines that this verify logs.
    Reporter().clear();
    const LinkOutcome o = protocol->Verify(eeprom, store, c.old, nullptr);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.block, c.block);
    EXPECT_EQ(o.badBlocks, c.badBlocks);
    const auto& lines = Reporter().lines();
    const bool logged = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("+++ Verification ERROR in eeProm") != std::string::npos;
    });
    EXPECT_EQ(logged, c.logged);
  }
}

TEST_F(UnitProtocolTest, TuningAndResetSendOneByte) {
  Plug(SimConfig{});
  for (int index = 0; index < 6; ++index) protocol->Tune(index);
  protocol->Reset();
  // Tune(index) sends the digit '0' + index, and Reset sends 'R'.
  EXPECT_EQ(std::string(unit().received.begin(), unit().received.end()), "012345R");
}

}  // namespace
}  // namespace zu10::test
