// The unit commands against simulated units: identification, reading,
// writing with verification, tuning, and every way they fail.
#include <filesystem>
#include <fstream>
#include <set>

#include "CliHarness.h"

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

TEST_F(CliUnit, InfoPrintsTheThreeIdentificationLines) {
  for (SimModel model : {SimModel::LC5, SimModel::VI10}) {
    SimDevice& sim = Plug(Unit(model));
    CliResult r = Run({"info"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto id = sim.unit().Identity();
    EXPECT_EQ(r.out, id[0] + "\n" + id[1] + "\n" + id[2] + "\n");
    EXPECT_EQ(sim.unit().received, Bytes({0x14, 'v'}));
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
    EXPECT_EQ(w.err, "ZU10-Zez: EEprom and Store contents verified correctly\n");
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
    std::set<std::string> expected = {"txtVer[0]", "txtVer[1]", "txtVer[2]"};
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
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("ZU10-Zez: Failure on verification"), std::string::npos);
}

TEST_F(CliUnit, FailuresExitWithOneAndTellWhy) {
  struct Case {
    std::string name;
    std::function<void(SimDevice&)> fault;
    std::vector<std::string> args;  // "{file}": a good VI10 file, "{out}": a new file
    std::string message;
    bool onlyIdentified;  // the unit was sent nothing beyond the probe and "v"
  };
  const std::vector<Case> cases = {
      {"no device",
       [](SimDevice&) {},
       {"--link", "none", "info"},
       "ZU10-Zez: Unable to find device\n",
       false},
      {"unplugged",
       [](SimDevice& d) { d.plugged = false; },
       {"info"},
       "ZU10-Zez: Unable to find device\n",
       false},
      {"silent unit",
       [](SimDevice& d) { d.unit().config.faults.noProbeAnswer = true; },
       {"info"},
       "ZU10-Zez: The unit did not answer. Please check that it is switched on and connected.\n",
       false},
      {"foreign unit",
       [](SimDevice& d) { d.unit().config.faults.foreignIdentity = true; },
       {"read", "-o", "{out}"},
       "ZU10-Zez: Lumacor returned incorrect or missing version",
       false},
      {"wrong check value",
       [](SimDevice& d) { d.unit().config.faults.badCheck = SimBlock::Main; },
       {"read", "-o", "{out}"},
       "Communications Error: CRC failure while getting EEprom, please retry the operation "
       "Nothing was changed.\n",
       false},
      {"unit stops",
       [](SimDevice& d) { d.unit().config.faults.stopAfter = 100; },
       {"read", "-o", "{out}"},
       "Communications Error: Comms failure while getting EEprom(s)",
       false},
      {"refused packet",
       [](SimDevice& d) { d.unit().config.faults.refusePacket = 3; },
       {"write", "{file}"},
       "ZU10-Zez: Missing/bad response while putting EEprom The unit now holds an incomplete "
       "configuration and must be written again.\n",
       false},
      {"other model",
       [](SimDevice& d) { d.unit().config.model = SimModel::LC5; },
       {"write", "{file}"},
       "names the VI10 model but the unit is a LC5",
       true},
      {"other model to read",
       [](SimDevice& d) { d.unit().config.model = SimModel::LC5; },
       {"read", "-o", "{out}"},
       "names the VI10 model but the unit is a LC5",
       true},
      {"write-locked",
       [](SimDevice& d) { d.unit().config.writeLocked = true; },
       {"write", "{file}"},
       "zu10: the unit is write-locked",
       true},
      {"bad file", [](SimDevice&) {}, {"write", "{bad}"}, "bad.VI10", true},
      {"bad file to verify", [](SimDevice&) {}, {"verify", "{bad}"}, "bad.VI10", true},
      {"missing file", [](SimDevice&) {}, {"verify", "{missing}"}, "no such file\n", false},
  };
  std::string file = Config("site.VI10", SiteEdits);
  std::string bad = temp.Path("bad.VI10");
  { std::ofstream(bad) << "[EEprom]\r\nContents=00GG\r\n"; }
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
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    if (c.onlyIdentified) {
      EXPECT_EQ(sim.unit().received, Bytes({0x14, 'v'}));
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
  EXPECT_TRUE(r.err.empty()) << r.err;
  const ConfigContent read = Content(back);
  EXPECT_EQ(std::string(read.store.begin() + 1280 + 128 * 4 + 2,
                        read.store.begin() + 1280 + 128 * 4 + 9),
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
