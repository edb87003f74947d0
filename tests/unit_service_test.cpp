// The unit services with no window: the rules that turn a link outcome into
// a command's outcome, and the whole commands (connect, read, write, verify,
// tune) against the simulated unit on its virtual clock.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestSupport.h"
#include "codec/EEpromLayout.h"
#include "files/TextFile.h"
#include "services/ConfigFiles.h"
#include "services/UnitService.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

// Builds a link outcome carrying only a result and a packet. The packet defaults to -1, and no
// block or answer is set.
LinkOutcome Link(LinkResult result, int packet = -1) {
  LinkOutcome link;
  link.result = result;
  link.packet = packet;
  return link;
}

// A write that failed is partly written once a data packet was taken.
TEST(UnitOutcomeRules, EachLinkResultHasItsFailureKind) {
  struct Case {
    LinkOutcome link;
    FailureKind kind;
    bool partly;
  };
  // The bad check value carries a bad block, because the outcome's text names that block.
  LinkOutcome badCheck = Link(LinkResult::BadCheckValue);
  badCheck.badBlocks = {UnitBlock::Store};
  const Case cases[] = {
      {Link(LinkResult::Done), FailureKind::None, false},
      {Link(LinkResult::NoDevice), FailureKind::NoDevice, false},
      {Link(LinkResult::NoAnswer), FailureKind::NoAnswer, false},
      {Link(LinkResult::BadIdentification), FailureKind::BadIdentification, false},
      {Link(LinkResult::TimeOut), FailureKind::TimeOut, false},
      {badCheck, FailureKind::BadCheckValue, false},
      // Only a refused write command proves that the unit took nothing.
      {Link(LinkResult::Refused, 0), FailureKind::Refused, false},
      {Link(LinkResult::MissingAck, 0), FailureKind::PartlyWritten, true},
      {Link(LinkResult::Refused, 1), FailureKind::PartlyWritten, true},
      {Link(LinkResult::Refused, 2), FailureKind::PartlyWritten, true},
      {Link(LinkResult::MissingAck, 1), FailureKind::PartlyWritten, true},
      {Link(LinkResult::MissingAck, 68), FailureKind::PartlyWritten, true},
      {Link(LinkResult::VerifyMismatch), FailureKind::VerifyMismatch, false},
  };
  for (const Case& c : cases) {
    // The trace combines result and packet so that cases sharing a result stay distinguishable,
    // for example Refused at packet 0 and at packet 1.
    SCOPED_TRACE(static_cast<int>(c.link.result) * 100 + c.link.packet);
    const CommandOutcome o = OutcomeOf(c.link);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.done(), c.kind == FailureKind::None);
    EXPECT_EQ(PartlyWritten(c.link), c.partly);
  }
  // The text is built from the message name of the first bad block, Store, whose name is "Serial
  // EEprom".
  EXPECT_EQ(OutcomeOf(badCheck).text, "wrong check value of the Serial EEprom block");
}

TEST(UnitOutcomeRules, EveryBlockHasItsNames) {
  EXPECT_STREQ(NamesOf(UnitBlock::Main).message, "EEprom");
  EXPECT_STREQ(NamesOf(UnitBlock::Store).message, "Serial EEprom");
  EXPECT_STREQ(NamesOf(UnitBlock::Store).words, "message store");
  EXPECT_STREQ(NamesOf(UnitBlock::Store).key, "SerialEEprom");
  EXPECT_STREQ(NamesOf(UnitBlock::Persistent).key, "persistent");
}

// Unlike the protocol fixture, Plug neither fills the persistent block nor opens the link. Each
// service command opens the link itself.
class UnitServiceTest : public ReporterFixture {
 protected:
  UnitService& Plug(const SimConfig& config) {
    auto device = std::make_unique<SimDevice>(config);
    sim = device.get();
    usb = std::make_unique<FTDI>(std::move(device));
    service = std::make_unique<UnitService>(*usb);
    for (size_t i = 0; i < sim->unit().eeprom.size(); ++i)
      sim->unit().eeprom[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t i = 0; i < sim->unit().store.size(); ++i)
      sim->unit().store[i] = static_cast<uint8_t>(i * 13 + 1);
    return *service;
  }
  std::string Received() const {
    return std::string(sim->unit().received.begin(), sim->unit().received.end());
  }
  // Connects, and forgets what the unit received so far.
  UnitIdentity Connected() {
    const ConnectResult r = service->Connect();
    EXPECT_TRUE(r.outcome.done()) << r.outcome.text;
    // Clearing the received bytes leaves only the bytes of the command under test.
    sim->unit().received.clear();
    return r.identity();
  }

  SimDevice* sim = nullptr;
  std::unique_ptr<FTDI> usb;
  std::unique_ptr<UnitService> service;
};

TEST_F(UnitServiceTest, ConnectIdentifiesTheUnitAndClosesTheLink) {
  SimConfig config;
  config.model = SimModel::LC5;
  config.oldLayout = true;
  config.writeLocked = true;
  Plug(config);
  const ConnectResult r = service->Connect();
  ASSERT_TRUE(r.outcome.done()) << r.outcome.text;
  const UnitIdentity id = r.identity();
  EXPECT_EQ(id.model, &ModelOf(UnitType::LC5));
  EXPECT_TRUE(id.oldLayout);
  EXPECT_TRUE(id.writeLocked);
  EXPECT_EQ(id.lines, sim->unit().Identity());
  // Connect sends the probe byte 0x14 and then 'v', and closes the link afterwards, so LinkHandle
  // is 0 again.
  EXPECT_EQ(Received(), "\x14v");
  EXPECT_EQ(usb->LinkHandle, 0u);
}

// A unit that does not answer or identify is let go (reset); the link shows
// nothing and tells the line time-outs instead.
TEST_F(UnitServiceTest, FailedConnectionsLetTheUnitGo) {
  struct Case {
    const char* name;
    void (*fault)(SimConfig&);
    FailureKind kind;
    std::string received;
    int timedOut;
  };
  // Every failed connection ends with 'R' and one reset. A unit that gives no probe answer never
  // receives 'v'.
  const Case cases[] = {
      {"no probe answer", [](SimConfig& c) { c.faults.noProbeAnswer = true; },
       FailureKind::NoAnswer, "\x14R", 0},
      {"silent", [](SimConfig& c) { c.faults.noVersionAnswer = true; },
       FailureKind::BadIdentification, "\x14vR", 3},
      {"foreign", [](SimConfig& c) { c.faults.foreignIdentity = true; },
       FailureKind::BadIdentification, "\x14vR", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config;
    c.fault(config);
    Plug(config);
    const ConnectResult r = service->Connect();
    EXPECT_EQ(r.outcome.kind, c.kind);
    EXPECT_EQ(Received(), c.received);
    EXPECT_EQ(sim->unit().resets, 1);
    // Only the silent unit reports time-outs, one for each of its three lines.
    EXPECT_EQ(r.id.linesTimedOut, c.timedOut);
    EXPECT_EQ(usb->LinkHandle, 0u);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  SimConfig unplugged;
  Plug(unplugged);
  // The device is unplugged after Plug, so Connect stops at NoDevice before any byte is sent.
  sim->plugged = false;
  EXPECT_EQ(service->Connect().outcome.kind, FailureKind::NoDevice);
  EXPECT_TRUE(Received().empty());
}

// A read arrives in scratch images, with its progress by kind.
TEST_F(UnitServiceTest, ReadFillsScratchImagesAndReportsProgress) {
  Plug({});
  const UnitIdentity id = Connected();
  std::vector<int> counts;
  int total = 0;
  const ReadResult r = service->ReadUnit(id, [&](TransferKind kind, int count, int all) {
    EXPECT_EQ(kind, TransferKind::Read);
    counts.push_back(count);
    total = all;
  });
  ASSERT_TRUE(r.outcome.done()) << r.outcome.text;
  // Before transferring, the service identifies the unit again with 'v'. The default configuration
  // is the current layout, which is why the read sends '#' and then '$'.
  EXPECT_EQ(Received(), "v#$");
  EXPECT_TRUE(std::equal(r.eeprom.begin(), r.eeprom.begin() + MainBlockSize(false),
                         sim->unit().eeprom.begin()));
  EXPECT_TRUE(std::equal(r.store.begin(), r.store.begin() + StoreBlockSize(false),
                         sim->unit().store.begin()));
  EXPECT_EQ(r.lines, id.lines);
  ASSERT_FALSE(counts.empty());
  // The last count equals the total the callback was given, so the progress ends at 100%.
  EXPECT_EQ(counts.back(), total);
}

// A unit that identifies otherwise than at the connection gets no transfer.
TEST_F(UnitServiceTest, TransferRefusedWhenTheUnitIdentifiesOtherwise) {
  Plug({});
  UnitIdentity id = Connected();
  id.oldLayout = true;
  // Only 'v' is sent: once the fresh identification differs in layout from the identity passed in,
  // no transfer command follows.
  const ReadResult r = service->ReadUnit(id, {});
  EXPECT_EQ(r.outcome.kind, FailureKind::BadIdentification);
  EXPECT_EQ(Received(), "v");
  id = Connected();
  // A differing model is refused in the same way, and here for a verify.
  id.model = &ModelOf(UnitType::LC5);
  EXPECT_EQ(service->VerifyUnit(id, EEprom{}, Store{}, {}).outcome.kind,
            FailureKind::BadIdentification);
  EXPECT_EQ(Received(), "v");
}

TEST_F(UnitServiceTest, WriteTellsHowFarTheUnitTookIt) {
  struct Case {
    int refuse;
    FailureKind kind;
  };
  // Refusing packet 1 or packet 3 comes after the command was taken, so both cases are partly
  // written.
  for (const Case& c : {Case{0, FailureKind::None}, Case{1, FailureKind::PartlyWritten},
                        Case{3, FailureKind::PartlyWritten}}) {
    SCOPED_TRACE(c.refuse);
    SimConfig config;
    config.faults.refusePacket = c.refuse;
    Plug(config);
    const UnitIdentity id = Connected();
    EEprom eeprom{};
    Store store{};
    eeprom[5] = 42;
    const TransferResult r = service->WriteUnit(id, eeprom, store, {});
    EXPECT_EQ(r.outcome.kind, c.kind);
    if (c.refuse) {
      // The link outcome is passed back, so its packet tells how far the unit took the write.
      EXPECT_EQ(r.link.packet, c.refuse);
    } else {
      // A successful write is confirmed by verifying against the same images. Changing eeprom[5]
      // afterwards makes only the main block mismatch.
      EXPECT_TRUE(service->VerifyUnit(id, eeprom, store, {}).outcome.done());
      eeprom[5] = 43;
      const TransferResult differs = service->VerifyUnit(id, eeprom, store, {});
      EXPECT_EQ(differs.outcome.kind, FailureKind::VerifyMismatch);
      EXPECT_EQ(differs.link.badBlocks, std::vector<UnitBlock>{UnitBlock::Main});
    }
  }
}

// Normal operation ends the test modulation and lets the unit go.
TEST_F(UnitServiceTest, TuneSendsItsCommandAndNormalOperationResets) {
  Plug({});
  Connected();
  EXPECT_TRUE(service->TuneUnit(2).done());
  // Tuning sends just its digit and no identification first.
  EXPECT_EQ(Received(), "2");
  EXPECT_TRUE(service->TuneUnit(0).done());
  // Tune 0 is normal operation: it sends '0', then 'R', resets the unit once, and closes the link.
  EXPECT_EQ(Received(), "20R");
  EXPECT_EQ(sim->unit().resets, 1);
  EXPECT_EQ(usb->LinkHandle, 0u);
}

// The configuration file services name every fault and keep what they do
// not own.
TEST(ConfigFileServices, LoadNamesTheFaultAndSaveKeepsOtherSections) {
  TempDir temp;
  ConfigContent content;
  content.versionLines = {"Lumacor-10 Version 2.0", "Compiled on x", "EEprom Layout Version 2"};
  content.eeprom[3] = 0xA5;
  content.store[7] = 0x5A;
  // LayoutMarker is placed at offset 440 of the EEprom image before saving, and the loaded image
  // must equal the saved one.
  std::copy(std::begin(LayoutMarker), std::end(LayoutMarker), content.eeprom.begin() + 440);
  const std::string path = temp.Path("a.VI10");
  // A foreign section written before saving must survive the save.
  std::ofstream(path) << "[Mine]\nKept=1\n";
  const SaveResult saved = SaveConfiguration(path, "ZU10-Zez Version: 2.0.0", content);
  ASSERT_TRUE(saved.outcome.done()) << saved.outcome.text;
  EXPECT_NE(ReadWholeFile(path).find("[Mine]"), std::string::npos);
  const LoadResult loaded = LoadConfiguration(path);
  ASSERT_TRUE(loaded.outcome.done()) << loaded.outcome.text;
  EXPECT_EQ(loaded.content.versionLines, content.versionLines);
  EXPECT_EQ(loaded.content.eeprom, content.eeprom);
  EXPECT_EQ(loaded.content.store, content.store);

  // The file is overwritten with only a short EEprom section, which must fail as unreadable, and
  // the fault's description becomes the outcome's text.
  std::ofstream(path, std::ios::trunc) << "[EEprom]\nContents=00\n";
  const LoadResult cut = LoadConfiguration(path);
  EXPECT_EQ(cut.outcome.kind, FailureKind::FileUnreadable);
  EXPECT_FALSE(cut.fault.description.empty());
  EXPECT_EQ(cut.outcome.text, cut.fault.description);

  const SaveResult nowhere =
      SaveConfiguration(temp.Path("missing/b.VI10"), "ZU10-Zez Version: 2.0.0", content);
  EXPECT_EQ(nowhere.outcome.kind, FailureKind::FileUnwritable);
  EXPECT_FALSE(PathExists(temp.Path("missing/b.VI10")));
}

}  // namespace
}  // namespace zu10::test
