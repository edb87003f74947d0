// zu10 from scripts: diff's statuses and bytes outside every setting, set
// and apply with the window's rules, round trips with show --json.
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "files/ConfigFile.h"

namespace zu10::test {
namespace {

class CliScripts : public CliTest {
 protected:
  // A copy of from in which the store byte at offset holds value.
  std::string WithStoreByte(const std::string& from, const std::string& name, int offset,
                            uint8_t value) {
    return WithByte(from, name, "SerialEEprom", offset, value);
  }
  std::string WithByte(const std::string& from, const std::string& name, const char* memory,
                       int offset, uint8_t value) {
    IniFile ini = IniFile::Load(from);
    std::string hex = *ini.Get(memory, "Contents");
    const char* digits = "0123456789ABCDEF";
    hex[static_cast<std::size_t>(2 * offset)] = digits[value >> 4];
    hex[static_cast<std::size_t>(2 * offset + 1)] = digits[value & 15];
    ini.Set(memory, "Contents", hex);
    const std::string path = temp.Path(name);
    ini.Save(path);
    return path;
  }
  nlohmann::json Json(const std::string& path) {
    CliResult r = Run({"show", path, "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }
};

// One byte that no setting reads (in the store, after the layout marker)
// makes the files differ: diff exits 1 and names the byte by its offset.
TEST_F(CliScripts, DiffNamesAByteOutsideEverySettingByOffset) {
  const std::string a = Config("a.VI10");
  const std::string b = WithStoreByte(a, "b.VI10", 3000, 0x5A);
  CliResult r = Run({"diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "--- " + a + "\n+++ " + b +
                       "\n-SerialEEprom byte 3000 = 00\n+SerialEEprom byte 3000 = 5A\n");
  // The main image's persistent copy, read but never written, counts too.
  const std::string p = WithByte(a, "p.VI10", "EEprom", 480, 0x5A);
  CliResult persistent = Run({"diff", a, p});
  EXPECT_EQ(persistent.status, 1) << persistent.err;
  EXPECT_EQ(persistent.out, "--- " + a + "\n+++ " + p +
                                "\n-EEprom byte 480 = 00\n+EEprom byte 480 = 5A\n");
  // A byte of a setting is told as the setting only.
  const std::string c = WithStoreByte(a, "c.VI10", 0, 'N');  // zone 1 NO pager type
  CliResult setting = Run({"diff", a, c, "--json"});
  EXPECT_EQ(setting.status, 1);
  auto j = nlohmann::json::parse(setting.out);
  EXPECT_EQ(j["same"], false);
  EXPECT_EQ(j["bytes"], nlohmann::json::array());
  ASSERT_FALSE(j["settings"].empty());
  EXPECT_EQ(j["settings"][0]["setting"], "lstNOType[1]");
  CliResult same = Run({"diff", a, a, "--json"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(nlohmann::json::parse(same.out)["same"], true);
}

// Terminal control characters from a file are shown escaped, in text; JSON
// escapes them its own way.
TEST_F(CliScripts, ControlCharactersAreShownEscaped) {
  const std::string a = Config("a.VI10");
  const std::string b = WithStoreByte(a, "b.VI10", 10, 0x1B);  // zone 1 NO message, first character
  CliResult r = Run({"show", b});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("txtNOMsg[1] = \\x1Bone 1 CLOSED\n"), std::string::npos);
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
  CliResult d = Run({"diff", a, b});
  EXPECT_EQ(d.status, 1);
  EXPECT_NE(d.out.find("+txtNOMsg[1] = \\x1Bone 1 CLOSED\n"), std::string::npos) << d.out;
  CliResult j = Run({"show", b, "--json"});
  EXPECT_EQ(nlohmann::json::parse(j.out)["settings"]["txtNOMsg"][0], "\x1Bone 1 CLOSED");
}

TEST_F(CliScripts, SetChangesSettingsWithTheWindowsRules) {
  const std::string path = Config("site.VI10");
  CliResult r = Run({"set", path, "lstNOFilter[3]=500 ms", "lstNCFilter[3]=1000",
                     "txtNORIC[2]=1234", "chkPocsInv=1", "lstNOType[4]=Num.",
                     "txtNOMsg[4]=12-34", "lstMode[9]=BA Armed by Close", "lstMode[2]=BA Zone (Triggered by Close)"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto s = Json(path)["settings"];
  EXPECT_EQ(s["lstNOFilter"][2]["label"], "500 ms");
  EXPECT_EQ(s["lstNCFilter"][2]["code"], 1000);
  EXPECT_EQ(s["txtNORIC"][1], "0001234");
  EXPECT_EQ(s["chkPocsInv"], 1);
  EXPECT_EQ(s["txtNOMsg"][3], "12-34");
  EXPECT_EQ(s["lstMode"][1]["code"], 7);

  const std::string before = ReadWholeFile(path);
  struct Case {
    std::string change;
    std::string message;
  };
  const std::vector<Case> bad = {
      {"lstNOFilter[3]=7 ms", "lstNOFilter[3]: no row \"7 ms\"; allowed: "},
      {"chkPocsInv=2", "chkPocsInv: \"2\"; allowed: 0 or 1"},
      {"txtNORIC[1]=2097152", "txtNORIC[1]: 2097152 is not a valid RIC for a call that is on"},
      {"txtNORIC[1]=12a", "txtNORIC[1]: \"12a\" is not a number (digits only)"},
      {"txtNORIC[1]=12345678", "txtNORIC[1]: \"12345678\" has more than seven digits"},
      {"txtNOMsg[4]=Door", "txtNOMsg[4]: \"Door\" holds characters a numeric pager cannot show"},
      {"txtNOMsg[1]=" + std::string(81, 'x'), "is longer than 80 characters"},
      {"txtNOMsg[1]=\xE2\x98\x83", "holds a character that Windows-1252 cannot store"},
      {"lstMode=0", "lstMode: a zone setting; name its zone as lstMode[ZONE]"},
      {"chkPocsInv[2]=1", "chkPocsInv: not a zone setting"},
      {"txtNOMsg[11]=x", "txtNOMsg[11]: a zone is a number from 1 to 10"},
      {"lstFrob=1", "lstFrob: no such setting"},
      {"chkPocsInv", "\"chkPocsInv\": a change is NAME=VALUE or NAME[ZONE]=VALUE"},
  };
  for (const Case& c : bad) {
    CliResult refused = Run({"set", path, "chkBtyEnable=0", c.change});
    EXPECT_EQ(refused.status, 2) << c.change;
    EXPECT_EQ(refused.err.rfind("zu10: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_EQ(ReadWholeFile(path), before) << c.change;  // nothing written, not even the good change
  }
  const std::string lc5 = Config("site.LC5");
  CliResult zone6 = Run({"set", lc5, "txtNOMsg[6]=x"});
  EXPECT_EQ(zone6.status, 2);
  EXPECT_EQ(zone6.err, "zu10: txtNOMsg[6]: the LC5 has zones 1 to 5\n");
}

// apply takes what show --json prints, whole or in part: applying one file's
// settings to another makes them show the same.
TEST_F(CliScripts, ApplyRoundTripsWithShowJson) {
  const std::string a = Config("a.VI10");
  const std::string b = Config("b.VI10", [](frmMain& f) {
    f.lstMode[8].setListIndex(1);
    f.lstMode[3].setListIndex(f.lstMode[3].count() - 1);
    f.txtNCMsg[2].setText("Back door open");
    f.chkPocsInv.setValue(1);
    f.lstBtyLvl.setListIndex(120);
    f.txtSrvRIC.setText("0200000");
  });
  const std::string changes = temp.Path("b.json");
  std::ofstream(changes) << Run({"show", b, "--json"}).out;
  CliResult r = Run({"apply", a, changes});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Json(a)["settings"], Json(b)["settings"]);

  input = R"({"settings": {"txtNOMsg": [null, "Gate"], "lstDupCnt": "3"}})";
  ASSERT_EQ(Run({"apply", a, "-"}).status, 0);
  auto s = Json(a)["settings"];
  EXPECT_EQ(s["txtNOMsg"][1], "Gate");
  EXPECT_EQ(s["txtNOMsg"][0], Json(b)["settings"]["txtNOMsg"][0]);
  EXPECT_EQ(s["lstDupCnt"]["code"], 3);

  for (const std::string& bad : {std::string("{"), std::string(R"({"model": "LC5", "settings": {}})"),
                                 std::string(R"({"settings": {"txtNOMsg": "x"}})")}) {
    input = bad;
    CliResult refused = Run({"apply", a, "-"});
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_FALSE(refused.err.empty());
  }
}

}  // namespace
}  // namespace zu10::test
