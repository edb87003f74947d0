// The unit commands against simulated units: identification, reading,
// writing with verification, tuning, and every way they fail.
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "cli/Interrupt.h"

namespace zu10::test {
namespace {

class CliUnit : public CliTest {};

// An engineer's changes to the defaults, touching zones, texts and unit-wide settings.
void SiteEdits(frmMain& f) {
  f.txtNOMsg[2].setText("Front door");
  f.txtNORIC[0].setText("1234567");
  f.lstNORepTime[4].setListIndex(6);
  f.chkNOSndr[1].setValue(1);
  f.lstBtyLvl.setListIndex(120);
  f.chkPocsInv.setValue(1);
  f.txtSrvMsg.setText("Site 42 in service");
}

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  return std::vector<uint8_t>(list.begin(), list.end());
}

// The identification lines, then the model, the layout and the write lock;
// --json gives the same as one object.
TEST_F(CliUnit, InfoTellsTheLinesModelLayoutAndWriteLock) {
  struct Case {
    SimModel model;
    bool old, locked;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {SimModel::LC5, false, false,
       "model: LC5\nlayout: current\nwrite-locked: no\nserial: -\nport: simulated unit\n"},
      {SimModel::VI10, true, true,
       "model: VI10\nlayout: old\nwrite-locked: yes\nserial: -\nport: simulated unit\n"},
  };
  for (const Case& c : cases) {
    SimConfig config = Unit(c.model, c.old);
    config.writeLocked = c.locked;
    SimDevice& sim = Plug(config);
    CliResult r = Run({"info"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto id = sim.unit().Identity();
    EXPECT_EQ(r.out, id[0] + "\n" + id[1] + "\n" + id[2] + "\n" + c.tail);
    EXPECT_EQ(sim.unit().received, Bytes({0x14, 'v'}));
    CliResult j = Run({"info", "--json"});
    ASSERT_EQ(j.status, 0) << j.err;
    auto json = nlohmann::json::parse(j.out);
    EXPECT_EQ(json["model"], c.model == SimModel::LC5 ? "LC5" : "VI10");
    EXPECT_EQ(json["lines"], nlohmann::json(std::vector<std::string>(id.begin(), id.end())));
    EXPECT_EQ(json["layout"], c.old ? "old" : "current");
    EXPECT_EQ(json["writeLocked"], c.locked);
  }
}

// Written, read back and written into a second unit: the files agree, and so
// do the units, over every byte a write transfers.
TEST_F(CliUnit, WriteReadBackAndWriteAgainKeepEveryTransferredByte) {
  struct Case {
    SimModel model;
    bool oldLayout;
    std::string name;
  };
  const std::vector<Case> cases = {{SimModel::VI10, false, "site.VI10"},
                                   {SimModel::LC5, false, "site.LC5"},
                                   {SimModel::VI10, true, "old.VI10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t mainBytes = c.oldLayout ? 512 : 448, storeBytes = c.oldLayout ? 4096 : 3840;
    std::string file = Config(c.name, SiteEdits, {"--layout", c.oldLayout ? "old" : "current"});
    std::string back = temp.Path("back-" + c.name);

    SimDevice& first = Plug(Unit(c.model, c.oldLayout));
    CliResult w = Run({"write", file});
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.err,
              "zu10: unit: simulated unit\nzu10: the unit on the link sim was written with " +
                  file + " and verified\n");
    CliResult r = Run({"read", "-o", back});
    ASSERT_EQ(r.status, 0) << r.err;

    ConfigContent written = Content(file), read = Content(back);
    EXPECT_TRUE(std::equal(written.eeprom.begin(), written.eeprom.begin() + mainBytes,
                           read.eeprom.begin()));
    EXPECT_TRUE(
        std::equal(written.store.begin(), written.store.begin() + storeBytes, read.store.begin()));
    EXPECT_EQ(read.versionLines, first.unit().Identity());

    // The two files differ in nothing but the identification lines and, in
    // the current layout, the unit's own region that a write never sends.
    std::set<std::string> differing;
    std::istringstream diff(Run({"diff", file, back}).out);
    for (std::string line; std::getline(diff, line);)
      if (line[0] == '+' && line[1] != '+') differing.insert(line.substr(1, line.find(" = ") - 1));
    std::set<std::string> expected = {"txtVer[1]", "txtVer[2]", "txtVer[3]"};
    if (!c.oldLayout) expected.insert({"lstTempChkTimeNew", "txtTempCal"});
    EXPECT_EQ(differing, expected);

    auto firstEeprom = first.unit().eeprom;
    auto firstStore = first.unit().store;
    SimDevice& second = Plug(Unit(c.model, c.oldLayout));
    CliResult again = Run({"write", back});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(std::equal(firstEeprom.begin(), firstEeprom.begin() + mainBytes,
                           second.unit().eeprom.begin()));
    EXPECT_TRUE(std::equal(firstStore.begin(), firstStore.begin() + storeBytes,
                           second.unit().store.begin()));
  }
}

TEST_F(CliUnit, VerifyAgreesOnlyWithWhatTheUnitHolds) {
  std::string site = Config("site.VI10", SiteEdits);
  std::string plain = Config("plain.VI10");
  ASSERT_EQ(Run({"write", site}).status, 0);
  CliResult same = Run({"verify", site});
  EXPECT_EQ(same.status, 0) << same.err;
  CliResult other = Run({"verify", plain});
  EXPECT_EQ(other.status, 3);
  EXPECT_EQ(other.err, "zu10: unit: simulated unit\nzu10: the unit on the link sim does not hold " +
                           plain + "\n");
  for (const auto& [file, same] : {std::pair{site, true}, std::pair{plain, false}}) {
    CliResult j = Run({"verify", file, "--json"});
    EXPECT_EQ(j.status, same ? 0 : 3);
    auto json = nlohmann::json::parse(j.out);
    EXPECT_EQ(json["same"], same);
    EXPECT_EQ(json["differing"].empty(), same) << j.out;
  }
}

// Each failure exits with its own status and says why; nothing is left
// behind and the unit keeps its memories unless a write had begun.
TEST_F(CliUnit, FailuresExitWithTheirStatusAndTellWhy) {
  struct Case {
    std::string name;
    int status;
    std::function<void(SimDevice&)> fault;
    std::vector<std::string> args;  // "{file}": a good VI10 file, "{out}": a new file
    std::string message;            // the whole of standard error
    int sent;                       // 1: the unit was sent only the probe and "v"; 2: nothing
  };
  const std::vector<Case> cases = {
      {"no device",
       4,
       [](SimDevice&) {},
       {"--link", "none", "info"},
       "zu10: no unit found on the link none\n",
       0},
      {"unplugged",
       4,
       [](SimDevice& d) { d.plugged = false; },
       {"info"},
       "zu10: no unit found on the link sim\n",
       0},
      {"silent unit",
       4,
       [](SimDevice& d) { d.unit().config.faults.noProbeAnswer = true; },
       {"info"},
       "{unit}zu10: the unit on the link sim did not answer the presence probe; waiting 3.5 s for "
       "it to give up an unfinished write, then asking again\nzu10: the unit on the link sim did "
       "not answer the presence probe\n",
       0},
      {"foreign unit",
       1,
       [](SimDevice& d) { d.unit().config.faults.foreignIdentity = true; },
       {"read", "-o", "{out}"},
       "{unit}zu10: the unit on the link sim sent no identification of a known model\n",
       0},
      {"wrong check value",
       1,
       [](SimDevice& d) { d.unit().config.faults.badCheck = SimBlock::Main; },
       {"read", "-o", "{out}"},
       "{unit}zu10: the unit on the link sim sent the EEprom block with a wrong check value\n",
       0},
      {"unit stops",
       1,
       [](SimDevice& d) { d.unit().config.faults.stopAfter = 100; },
       {"read", "-o", "{out}"},
       "{unit}zu10: the unit on the link sim stopped answering in the EEprom block\n",
       0},
      {"refused packet",
       5,
       [](SimDevice& d) { d.unit().config.faults.refusePacket = 3; },
       {"write", "{file}"},
       "{unit}zu10: the unit on the link sim refused packet 3; it now holds an incomplete "
       "configuration: write it again\n",
       0},
      {"other model",
       1,
       [](SimDevice& d) { d.unit().config.model = SimModel::LC5; },
       {"write", "{file}"},
       "{unit}zu10: {file} holds a VI10 configuration but the unit is an LC5; refused before any "
       "transfer\n",
       1},
      {"other model to read",
       1,
       [](SimDevice& d) { d.unit().config.model = SimModel::LC5; },
       {"read", "-o", "{out}"},
       "{unit}zu10: {out} holds a VI10 configuration but the unit is an LC5; refused before any "
       "transfer\n",
       1},
      {"write-locked",
       1,
       [](SimDevice& d) { d.unit().config.writeLocked = true; },
       {"write", "{file}"},
       "{unit}zu10: the unit on the link sim is write-locked: it takes no write\n",
       1},
      {"bad file",
       1,
       [](SimDevice&) {},
       {"write", "{bad}"},
       "zu10: {bad}: the contents of \"EEprom\" hold 4 characters where 1024 are needed\n",
       2},
      {"bad file to verify",
       1,
       [](SimDevice&) {},
       {"verify", "{bad}"},
       "zu10: {bad}: the contents of \"EEprom\" hold 4 characters where 1024 are needed\n",
       2},
      {"missing file",
       1,
       [](SimDevice&) {},
       {"verify", "{missing}"},
       "zu10: {missing}: No such file or directory\n",
       2},
  };
  std::string file = Config("site.VI10", SiteEdits);
  std::string bad = temp.Path("bad.VI10");
  { std::ofstream(NativePath(bad), std::ios::binary) << "[EEprom]\r\nContents=00GG\r\n"; }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimDevice& sim = Plug(Unit(SimModel::VI10));
    auto before = sim.unit().eeprom;
    c.fault(sim);
    std::string out = temp.Path("out.VI10");
    std::vector<std::string> args;
    for (std::string a : c.args) {
      if (a == "{file}") a = file;
      if (a == "{out}") a = out;
      if (a == "{bad}") a = bad;
      if (a == "{missing}") a = temp.Path("missing.VI10");
      args.push_back(a);
    }
    CliResult r = Run(args);
    EXPECT_EQ(r.status, c.status);
    std::string message = c.message;
    for (const auto& [mark, path] : std::vector<std::pair<std::string, std::string>>{
             {"{unit}", "zu10: unit: simulated unit\n"},
             {"{file}", file},
             {"{out}", out},
             {"{bad}", bad},
             {"{missing}", temp.Path("missing.VI10")}})
      if (auto at = message.find(mark); at != std::string::npos)
        message.replace(at, mark.size(), path);
    EXPECT_EQ(r.err, message);
    EXPECT_FALSE(std::filesystem::exists(out));
    if (c.sent == 1) {
      EXPECT_EQ(sim.unit().received, Bytes({0x14, 'v'}));
    }
    if (c.sent == 2) {
      EXPECT_TRUE(sim.unit().received.empty());
    }
    if (c.name != "refused packet") {
      EXPECT_EQ(sim.unit().eeprom, before);
    }
  }
}

// A call with paging off may hold a RIC no pager has: the unit is written,
// verified and backed up with it all the same.
TEST_F(CliUnit, HiddenOutOfRangeRICIsWrittenAndBackedUp) {
  std::string file = Config("hidden.VI10", [](frmMain& f) {
    f.chkNCPage[4].setValue(0);
    f.txtNCRIC[4].setText("9999999");
  });
  SimDevice& sim = Plug(Unit(SimModel::VI10));
  CliResult w = Run({"write", file});
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(std::string(sim.unit().store.begin() + 1280 + 128 * 4 + 2,
                        sim.unit().store.begin() + 1280 + 128 * 4 + 9),
            "9999999");
  const std::string back = temp.Path("back.VI10");
  CliResult r = Run({"read", "-o", back});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "zu10: unit: simulated unit\n");
  const ConfigContent read = Content(back);
  EXPECT_EQ(
      std::string(read.store.begin() + 1280 + 128 * 4 + 2, read.store.begin() + 1280 + 128 * 4 + 9),
      "9999999");
}

TEST_F(CliUnit, TuneSendsTheButtonsDigit) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"normal", Bytes({0x14, 'v', '0', 'R'})}, {"512", Bytes({0x14, 'v', '1'})},
      {"1200", Bytes({0x14, 'v', '2'})},        {"2400", Bytes({0x14, 'v', '3'})},
      {"mark", Bytes({0x14, 'v', '4'})},        {"space", Bytes({0x14, 'v', '5'})},
  };
  for (const auto& [mode, sent] : cases) {
    SimDevice& sim = Plug(Unit(SimModel::VI10));
    CliResult r = Run({"tune", mode});
    EXPECT_EQ(r.status, 0) << mode << r.err;
    EXPECT_EQ(sim.unit().received, sent) << mode;
  }
}

}  // namespace
}  // namespace zu10::test

namespace zu10::test {
namespace {

// A simulated unit during whose transfer Ctrl-C is pressed: after the host
// has sent (or read) a number of bytes of the transfer.
class InterruptedSim : public SimDevice {
 public:
  InterruptedSim(SimConfig config, std::size_t sentBytes, std::size_t readBytes)
      : SimDevice(std::move(config)), sentBytes_(sentBytes), readBytes_(readBytes) {}
  FT_STATUS Write(const void* b, uint32_t n, uint32_t* w) override {
    if (unit().received.size() >= sentBytes_) cli::Interrupt();
    return SimDevice::Write(b, n, w);
  }
  FT_STATUS Read(void* b, uint32_t n, uint32_t* r) override {
    FT_STATUS s = SimDevice::Read(b, n, r);
    if (r && (readSoFar_ += *r) >= readBytes_) cli::Interrupt();
    return s;
  }

 private:
  std::size_t sentBytes_, readBytes_, readSoFar_ = 0;
};

// Ctrl-C during a write stops after the packet being sent, says the unit is
// partly written and exits 5; during a read nothing is written.
TEST_F(CliUnit, InterruptedTransfersStopCleanly) {
  std::string file = Config("site.VI10", SiteEdits);
  unit = std::make_unique<InterruptedSim>(Unit(SimModel::VI10), 1000, SIZE_MAX);
  CliResult w = Run({"write", file});
  EXPECT_EQ(w.status, 5);
  EXPECT_EQ(w.err,
            "zu10: unit: simulated unit\nzu10: interrupted: the unit now holds an incomplete "
            "configuration; write it again\n");
  const std::size_t sent = unit->unit().received.size();
  // Probe and "v" of the connection, "v" and "!" of the write, then whole packets only.
  EXPECT_EQ((sent - 4) % 64, 0u) << sent;
  EXPECT_GT(sent, 1000u);
  EXPECT_LT(sent, 1000u + 64);

  const std::string out = temp.Path("out.VI10");
  unit = std::make_unique<InterruptedSim>(Unit(SimModel::VI10), SIZE_MAX, 2000);
  CliResult r = Run({"read", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zu10: unit: simulated unit\nzu10: interrupted: nothing was written\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  cli::ClearInterrupt();
}

}  // namespace
}  // namespace zu10::test

namespace zu10::test {
namespace {

class CliBackup : public CliTest {
 protected:
  static bool SameTransferred(const SimUnit& a, const SimUnit& b, bool old) {
    const std::size_t main = old ? 512 : 448, store = old ? 4096 : 3840;
    return std::equal(a.eeprom.begin(), a.eeprom.begin() + main, b.eeprom.begin()) &&
           std::equal(a.store.begin(), a.store.begin() + store, b.store.begin());
  }
};

// A unit whose memories hold values the window cannot show (a garbled block)
// is backed up and restored into a second unit byte for byte, with a warning
// that names those settings; show still shows the rest.
TEST_F(CliBackup, GarbledUnitMovesToASecondUnitByteForByte) {
  SimDevice& first = Plug(Unit(SimModel::VI10));
  // Zone 1's NO and NC repeat times: 30 s less the duplicates' 750 ms, with
  // a top byte that makes the four-byte values negative.
  for (int at : {10, 50}) {
    first.unit().eeprom[at] = 29250 & 255;
    first.unit().eeprom[at + 1] = 29250 >> 8;
    first.unit().eeprom[at + 3] = at == 10 ? 0xFF : 0xC0;
  }
  first.unit().store[3000] = 0x5A;  // a byte that no setting reads
  const std::string back = temp.Path("back.VI10");
  CliResult r = Run({"read", "-o", back});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "zu10: unit: simulated unit\n"
            "zu10: warning: the unit on the link sim: 2 values cannot be shown as stored: "
            "lstNORepTime[1], lstNCRepTime[1]; the memories are kept byte for byte\n");
  ConfigContent saved = Content(back);
  EXPECT_TRUE(
      std::equal(saved.eeprom.begin(), saved.eeprom.begin() + 448, first.unit().eeprom.begin()));
  EXPECT_TRUE(
      std::equal(saved.store.begin(), saved.store.begin() + 3840, first.unit().store.begin()));

  const SimUnit original = first.unit();
  SimDevice& second = Plug(Unit(SimModel::VI10));
  CliResult w = Run({"write", back});
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_TRUE(SameTransferred(original, second.unit(), false));

  CliResult shown = Run({"show", back});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("lstMode[10] = Normal Zone (0)\n"), std::string::npos);
  EXPECT_EQ(shown.err, "zu10: warning: " + back +
                           ": 2 values cannot be shown as stored: lstNORepTime[1], "
                           "lstNCRepTime[1]\n");
}

// For a file the window can show, zu10 write sends what the window's Open
// and Write send, then verifies.
TEST_F(CliBackup, WriteSendsWhatTheWindowsOpenAndWriteSend) {
  struct Case {
    SimModel model;
    bool old;
    std::string name;
  };
  for (const Case& c :
       {Case{SimModel::VI10, false, "site.VI10"}, Case{SimModel::LC5, false, "site.LC5"},
        Case{SimModel::VI10, true, "old.VI10"}}) {
    SCOPED_TRACE(c.name);
    std::string file = Config(c.name, SiteEdits, {"--layout", c.old ? "old" : "current"});
    SimDevice& byWindow = Plug(Unit(c.model, c.old));
    {
      std::ostringstream err;
      cli::CliDialogs dialogs(err);
      GlobalErrorHandlerCreate(&dialogs, &clock, "");
      {
        MemorySettings settings;
        frmMain f(Ports{dialogs, settings, clock, std::make_unique<LentDevice>(byWindow)});
        f.Form_Load();
        ASSERT_TRUE(f.DoConnect().done());
        dialogs.Choose(file);
        ASSERT_TRUE(f.DoOpen().done());
        ASSERT_TRUE(f.DoWrite().done());
        f.Form_Unload();
      }
      GlobalErrorHandlerDestroy();
    }
    const std::vector<uint8_t> windowSent = byWindow.unit().received;  // before Plug drops it
    const SimUnit windowUnit = byWindow.unit();
    SimDevice& byTool = Plug(Unit(c.model, c.old));
    CliResult r = Run({"write", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t>& toolSent = byTool.unit().received;
    ASSERT_GT(toolSent.size(), windowSent.size());
    EXPECT_TRUE(std::equal(windowSent.begin(), windowSent.end(), toolSent.begin()));
    EXPECT_EQ(
        std::vector<uint8_t>(toolSent.begin() + static_cast<std::ptrdiff_t>(windowSent.size()),
                             toolSent.end()),
        Bytes({'v', '#'}));
    EXPECT_TRUE(SameTransferred(windowUnit, byTool.unit(), c.old));
  }
}

}  // namespace
}  // namespace zu10::test
