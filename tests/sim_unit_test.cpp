// The simulated unit's side of the wire protocol, driven byte by byte.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "codec/Image.h"
#include "TempDir.h"
#include "sim/SimDevice.h"
#include "sim/SimOptions.h"
#include "sim/SimUnit.h"

namespace zu10::test {
namespace {

// Takes every queued answer byte at once, ignoring when each one would be ready on the wire.
std::vector<uint8_t> Drain(SimUnit& unit) {
  std::vector<uint8_t> out;
  while (auto b = unit.Peek()) {
    out.push_back(b->byte);
    unit.Pop();
  }
  return out;
}

void Send(SimUnit& unit, const std::string& bytes) {
  // Every byte arrives at time 0, so time-outs and pacing play no part in the tests that use this
  // helper.
  for (char c : bytes) unit.Receive(static_cast<uint8_t>(c), 0);
}

uint16_t CheckAt(const std::vector<uint8_t>& v, size_t at) {
  // Reads the two-byte check value that follows a block, low byte first.
  return v[at] | v[at + 1] << 8;
}

TEST(SimUnit, IdentificationLines) {
  struct Case {
    SimModel model;
    bool old, locked, foreign;
    std::string version, layout;
  };
  const Case cases[] = {
      {SimModel::LC5, false, false, false, "Lumacor-5 Version 1.25", "EEprom Layout Version 2"},
      {SimModel::VI10, true, false, false, "Lumacor-10 Version 1.14", "EEprom Layout Version 1"},
      {SimModel::VI10, false, true, false, "Lumacor-10 Version 1.25",
       "EEprom Layout Version 2, Write Protect Link Fitted"},
      {SimModel::LC5, false, false, true, "Lumacor-20 Version 1.25", "EEprom Layout Version 2"},
  };
  for (const Case& c : cases) {
    SimConfig config;
    config.model = c.model;
    config.oldLayout = c.old;
    config.writeLocked = c.locked;
    config.faults.foreignIdentity = c.foreign;
    SimUnit unit(config);
    Send(unit, "v");
    auto out = Drain(unit);
    // The answer is three CR-ended lines: the model's version, the compile line from Identity(),
    // and the layout line. A foreign identity reports Lumacor-20 even on an LC5, and write
    // protection extends the layout line.
    std::string expected = c.version + "\r" + unit.Identity()[1] + "\r" + c.layout + "\r";
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
    EXPECT_EQ(unit.Identity()[1].rfind("Compiled on ", 0), 0u);
  }
}

// Each read answer: blocks of the layout's sizes, each followed by its check value.
TEST(SimUnit, ReadAnswersCarryTheBlocksAndTheirCheckValues) {
  struct Case {
    bool old;
    char command;
    std::vector<size_t> blocks;
  };
  // '#' returns the main block and the store, 448 and 3840 bytes in the current layout or 512 and
  // 4096 in the old one. '$' returns the 64-byte persistent block in the current layout and
  // nothing in the old one.
  const Case cases[] = {
      {true, '#', {512, 4096}}, {false, '#', {448, 3840}}, {false, '$', {64}}, {true, '$', {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.command) + (c.old ? " old" : " current"));
    SimConfig config;
    config.oldLayout = c.old;
    SimUnit unit(config);
    for (size_t i = 0; i < unit.store.size(); ++i) unit.store[i] = static_cast<uint8_t>(i * 7);
    unit.eeprom[5] = 0x5A;
    unit.persistent[3] = 0xA5;
    Send(unit, std::string(1, c.command));
    auto out = Drain(unit);
    size_t at = 0;
    // The check value is computed from the bytes received, so the loop proves that each block
    // agrees with its check and that nothing follows the last block.
    for (size_t size : c.blocks) {
      ASSERT_LE(at + size + 2, out.size());
      EXPECT_EQ(CheckAt(out, at + size), BlockCrc(out.data() + at, size));
      at += size + 2;
    }
    EXPECT_EQ(out.size(), at);
  }
}

TEST(SimUnit, WrongCheckValueOnlyOnTheChosenBlock) {
  for (SimBlock bad : {SimBlock::Main, SimBlock::Store, SimBlock::Persistent}) {
    SimConfig config;
    config.faults.badCheck = bad;
    SimUnit unit(config);
    Send(unit, "#$");
    auto out = Drain(unit);
    // With "#$" the blocks follow each other with their checks: main at 0, store at 448 + 2 = 450,
    // and persistent at 450 + 3840 + 2 = 4292. Each block's index is compared with the
    // enumerator's value, in Main, Store, Persistent order.
    const size_t starts[] = {0, 450, 4292};
    const size_t sizes[] = {448, 3840, 64};
    for (int b = 0; b < 3; ++b) {
      bool right = CheckAt(out, starts[b] + sizes[b]) == BlockCrc(out.data() + starts[b], sizes[b]);
      EXPECT_EQ(right, static_cast<int>(bad) != b) << "block " << b;
    }
  }
}

// A write lands packet by packet in the unit's memories; every packet is acknowledged.
TEST(SimUnit, WriteStoresPacketsAndAcknowledgesEach) {
  struct Case {
    bool old;
    size_t mainBytes, storeBytes, acks;
  };
  // In the current layout, 448 / 64 + 3840 / 64 = 67 packets plus the command's acknowledgement
  // make 68 acknowledgement bytes.
  for (const Case& c : {Case{true, 512, 4096, 72}, Case{false, 448, 3840, 68}}) {
    SimConfig config;
    config.oldLayout = c.old;
    SimUnit unit(config);
    Send(unit, "!");
    std::string data;
    // Values modulo 251 do not repeat every 64 bytes, so each packet carries a different pattern
    // and a packet stored in the wrong place shows up.
    for (size_t i = 0; i < c.mainBytes + c.storeBytes; ++i) data += static_cast<char>(i % 251);
    Send(unit, data);
    auto out = Drain(unit);
    EXPECT_EQ(out, std::vector<uint8_t>(c.acks, SimUnit::kAck));
    for (size_t i = 0; i < c.mainBytes; ++i) ASSERT_EQ(unit.eeprom[i], i % 251) << i;
    for (size_t j = 0; j < c.storeBytes; ++j)
      ASSERT_EQ(unit.store[j], (c.mainBytes + j) % 251) << j;
    EXPECT_EQ(unit.persistent[0], c.old ? 0 : 6);  // never written
    Send(unit, "R");                               // back in command mode afterwards
    EXPECT_EQ(unit.resets, 1);
  }
}

TEST(SimUnit, RefusedPacketEndsTheWriteUnstored) {
  SimConfig config;
  config.faults.refusePacket = 10;  // the third store packet of the current layout
  SimUnit unit(config);
  // Main takes packets 1 to 7, and store packets 8 and 9 fill store[0] to store[127], so packet 10
  // is the refused one. store[128] is saved first to show that it keeps its factory value.
  const uint8_t factory = unit.store[64 * 2];
  Send(unit, "!");
  Send(unit, std::string(10 * 64, '\x42'));
  auto out = Drain(unit);
  std::vector<uint8_t> expected(11, SimUnit::kAck);  // the command's and nine packets'
  expected.back() = SimUnit::kNak;
  EXPECT_EQ(out, expected);
  // The last byte of the second store packet is written and the first byte of the refused packet
  // is not. A reset afterwards is still taken as a command.
  EXPECT_EQ(unit.store[64 * 2 - 1], 0x42);
  EXPECT_EQ(unit.store[64 * 2], factory);
  Send(unit, "R");
  EXPECT_EQ(unit.resets, 1);
}

// A host that goes away in the middle of a write (killed, unplugged) leaves
// the unit waiting for packets only until the transfer times out; after that
// a probe is a probe again. Within the time-out the byte is packet data.
TEST(SimUnit, IncompleteWriteTimesOutBackToWaitingForACommand) {
  struct Case {
    uint64_t quietUs;
    bool answersProbe;
  };
  const Case cases[] = {{SimUnit::kTransferTimeoutUs / 2, false},
                        {SimUnit::kTransferTimeoutUs + 1000, true}};
  for (const Case& c : cases) {
    SimUnit unit;
    uint64_t t = 0;
    unit.Receive('!', t);
    // The 100 bytes are one whole 64-byte packet and 36 pending bytes.
    for (int i = 0; i < 100; ++i) unit.Receive(0x42, t += 100);  // a packet and a half
    Drain(unit);
    // Half the time-out of quiet leaves the probe taken as packet data, so nothing answers. A
    // little over the time-out returns the unit to command mode, where the probe is answered with
    // a single byte.
    unit.Receive(SimUnit::kProbe, t + c.quietUs);
    const auto out = Drain(unit);
    EXPECT_EQ(out == std::vector<uint8_t>{SimUnit::kPresent}, c.answersProbe) << c.quietUs;
    EXPECT_EQ(unit.eeprom[0], 0x42);  // the packet that came whole stays stored
  }
}

TEST(SimUnit, WriteLockedUnitIgnoresWrites) {
  SimConfig config;
  config.writeLocked = true;
  SimUnit unit(config);
  // The command and a full packet get no acknowledgement at all, and eeprom[0] keeps its initial
  // zero.
  Send(unit, std::string("!") + std::string(64, '\x42'));
  EXPECT_TRUE(Drain(unit).empty());
  EXPECT_EQ(unit.eeprom[0], 0);
}

TEST(SimUnit, ProbeAnswerWithNoiseAndSilenceAfterStop) {
  SimConfig config;
  config.faults.noise = "ab";
  config.faults.stopAfter = 100;
  SimUnit unit(config);
  // The noise bytes come before the probe's answer. The read answer is then cut off at 100 bytes,
  // and after that even the probe and 'v' get nothing.
  Send(unit, "\x14");
  auto probe = Drain(unit);
  EXPECT_EQ(std::string(probe.begin(), probe.end()), "ab\x11");
  Send(unit, "#");
  EXPECT_EQ(Drain(unit).size(), 100u);
  Send(unit, "\x14v");
  EXPECT_TRUE(Drain(unit).empty());
}

// Bytes leave one wire time apart; an acknowledgement waits for the packet's write time.
TEST(SimUnit, AnswersArePacedLikeASerialLine) {
  SimConfig config;
  config.packetWriteMs = 5;
  SimUnit unit(config);
  EXPECT_EQ(unit.ByteUs(), 87u);  // 10 bits at 115200 baud
  unit.Receive('v', 1000);
  // The first answer byte is ready one byte time after the command arrived: 1000 + 87.
  EXPECT_EQ(unit.Peek()->readyUs, 1087u);
  Drain(unit);
  unit.Receive('!', 100000);
  Drain(unit);
  for (int i = 0; i < 64; ++i) unit.Receive(0, 200000 + 87 * i);
  // The last of the 64 bytes arrives at 200000 + 87 × 63. The acknowledgement then waits for the 5
  // ms packet write plus one more byte time.
  EXPECT_EQ(unit.Peek()->readyUs, 200000u + 87 * 63 + 5000 + 87);
}

// The memories outlast the device in its state file; a file that cannot be
// written is told once, and the close says so.
TEST(SimDevice, StateFileKeepsTheMemoriesAndTellsWhenItCannot) {
  test::TempDir temp;
  const std::string good = temp.Path("unit.state");
  {
    SimDevice d({}, good);
    ASSERT_EQ(d.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
    d.unit().eeprom[3] = 0x5A;
    EXPECT_EQ(d.Close(), FT_OK);
  }
  // A second device on the same file sees the byte the first device set before it closed.
  SimDevice again({}, good);
  ASSERT_EQ(again.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  EXPECT_EQ(again.unit().eeprom[3], 0x5A);
  again.Close();

  std::vector<std::string> told;
  SimDevice lost({}, temp.Path("no-such-folder/unit.state"));
  lost.onStateProblem = [&](const std::string& problem) { told.push_back(problem); };
  // On a path in a missing folder, both open and close rounds fail their close with FT_IO_ERROR,
  // but onStateProblem hears of it only once.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(lost.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
    EXPECT_EQ(lost.Close(), FT_IO_ERROR);
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "cannot save its memories to " + temp.Path("no-such-folder/unit.state") +
                         ": No such file or directory");

  const std::string shortFile = temp.Path("short.state");
  // A two-byte state file is too short to load. The open still succeeds, and the problem is told
  // at once.
  std::ofstream(shortFile) << "xx";
  told.clear();
  SimDevice bad({}, shortFile);
  bad.onStateProblem = [&](const std::string& problem) { told.push_back(problem); };
  ASSERT_EQ(bad.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  EXPECT_EQ(told, std::vector<std::string>{"cannot load its memories from " + shortFile +
                                           ": the file is too short"});
}

TEST(SimOptions, ItemsSetTheUnit) {
  SimOptions o;
  std::string error;
  // One comma-separated string sets every item. Bare names switch a fault on, and the state item
  // goes to statePath rather than into the unit's config.
  ASSERT_TRUE(ParseSimOptions(
      "model=LC5,layout=old,locked,baud=0,packet-ms=4,bad-check=store,stop-after=7,"
      "refuse-packet=3,refuse-write,no-probe-answer,no-version,foreign-id,noise=410D,"
      "babble,state=/tmp/u",
      o, error))
      << error;
  const SimConfig& c = o.config;
  EXPECT_EQ(c.model, SimModel::LC5);
  EXPECT_TRUE(c.oldLayout && c.writeLocked);
  EXPECT_EQ(c.baud, 0u);
  EXPECT_EQ(c.packetWriteMs, 4);
  EXPECT_EQ(c.faults.badCheck, SimBlock::Store);
  EXPECT_EQ(c.faults.stopAfter, 7);
  EXPECT_EQ(c.faults.refusePacket, 3);
  EXPECT_TRUE(c.faults.refuseWrite);
  EXPECT_TRUE(c.faults.noProbeAnswer && c.faults.noVersionAnswer && c.faults.foreignIdentity &&
              c.faults.babble);
  EXPECT_EQ(c.faults.noise, "A\r");
  EXPECT_EQ(o.statePath, "/tmp/u");
}

TEST(SimOptions, BadItemsAreRefused) {
  // Each item is wrong in its own way: an unknown model, name or block, a value given to a bare
  // switch, a missing, non-numeric, zero or negative number, or malformed noise. The error message
  // must quote the item.
  for (const char* item :
       {"model=LC6", "layout", "locked=1", "stop-after=x", "refuse-packet=0", "refuse-write=1",
        "noise=4", "noise=zz", "bad-check=eeprom", "speed=9600", "baud=-1"}) {
    SimOptions o;
    std::string error;
    EXPECT_FALSE(ParseSimOptions(item, o, error)) << item;
    EXPECT_NE(error.find(item), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zu10::test
