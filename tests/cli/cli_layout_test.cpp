// show, diff, set and apply by the layout tables: diff names the setting
// that owns a byte and compares stored values, set changes only the bytes of
// the settings it changes, show lists the model's zones.
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "files/Ini.h"

namespace zu10::test {
namespace {

class CliLayout : public CliTest {
 protected:
  // Rewrites a file's images as edit leaves them, keeping its other lines.
  void Patch(const std::string& path, const std::function<void(ConfigContent&)>& edit) {
    ConfigContent content = Content(path);
    edit(content);
    IniFile ini = IniFile::Load(path);
    PutConfiguration(ini, "ZU10-Zez test", content);
    ini.Save(path);
  }
  static bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }
  // A file whose zone 1 NO repeat time is stored as 4251: between two rows of
  // its list, shown as the next row up.
  std::string BetweenRows(const std::string& name) {
    std::string path = Config(name);
    Patch(path, [](ConfigContent& c) { PutEEpromLong(c.eeprom, 10, 4251); });
    return path;
  }
};

// Setting zone 9's mode changes zone 8's mode byte with it (the
// burglar-alarm rows move); diff names that byte after its setting.
TEST_F(CliLayout, DiffNamesTheSettingThatOwnsAByte) {
  std::string a = Config("a.VI10");
  std::string b = Config("b.VI10");
  CliResult set = Run({"set", b, "lstMode[9]=1"});
  ASSERT_EQ(set.status, 0) << set.err;
  ASSERT_NE(Content(a).eeprom[130], Content(b).eeprom[130]) << "the case must change byte 130";
  CliResult r = Run({"diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("\n-lstMode[8] = "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n-lstMode[9] = "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("EEprom byte"), std::string::npos) << r.out;
}

TEST_F(CliLayout, ValueBetweenRowsSurvivesAnUnrelatedSet) {
  std::string path = BetweenRows("a.VI10");
  const ConfigContent before = Content(path);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", path, "txtNOMsg[2]=Hello", "chkPocsInv=1"},
        std::vector<std::string>{"apply", path, "-"}}) {
    input = R"({"settings": {"lstNORepCnt": [null, null, "2"]}})";
    CliResult r = Run(args);
    ASSERT_EQ(r.status, 0) << args[0] << r.err;
  }
  const ConfigContent after = Content(path);
  EXPECT_EQ(GetEEpromLong(after.eeprom, 10), 4251);
  // Only the bytes of the settings named changed.
  std::set<int> changed;
  for (int i = 0; i < kEEpromSize; ++i)
    if (before.eeprom[static_cast<size_t>(i)] != after.eeprom[static_cast<size_t>(i)])
      changed.insert(i);
  EXPECT_EQ(changed, (std::set<int>{1, 100}));  // chkPocsInv's bit, lstNORepCnt[3]
  EXPECT_EQ(std::string(after.store.begin() + 138, after.store.begin() + 144),
            std::string("Hello\0", 6));
  CliResult shown = Run({"show", path});
  EXPECT_TRUE(HasLine(shown.out, "chkPocsInv = 1")) << shown.out;
}

// Two files that a unit tells apart are never the same, even when the
// window shows their values alike.
TEST_F(CliLayout, DiffComparesStoredValues) {
  std::string a = BetweenRows("a.VI10");
  std::string b = Config("b.VI10");
  Patch(b, [](ConfigContent& c) { PutEEpromLong(c.eeprom, 10, 4251 + 1); });
  CliResult shown = Run({"show", a});
  CliResult r = Run({"diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "--- " + a + "\n+++ " + b +
                       "\n-EEprom byte 10 (lstNORepTime[1]) = 9B\n"
                       "+EEprom byte 10 (lstNORepTime[1]) = 9C\n");
  CliResult json = Run({"diff", a, b, "--json"});
  EXPECT_EQ(json.status, 1);
  auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["same"], false);
  EXPECT_EQ(j["bytes"][0]["setting"], "lstNORepTime[1]");
}

// Comparing files interprets each once, and writes no dumps of them: the log
// keeps its history.
TEST_F(CliLayout, DiffLeavesTheLogAsItWas) {
  std::string a = Config("a.VI10");
  std::string b = Config("b.VI10", [](frmMain& f) {
    for (int k = 0; k < 10; ++k) {
      f.txtNOMsg[static_cast<size_t>(k)].setText("changed " + std::to_string(k));
      f.txtNCMsg[static_cast<size_t>(k)].setText("changed " + std::to_string(k));
    }
  });
  log = temp.Path("history.dbg");
  const std::string history = "12:00:00 an earlier session\n";
  std::ofstream(log, std::ios::binary) << history;
  CliResult r = Run({"diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string after = ReadWholeFile(log);
  EXPECT_EQ(after.rfind(history, 0), 0u);
  EXPECT_EQ(after.find("0000: "), std::string::npos) << after.substr(0, 400);
  EXPECT_LT(after.size(), 2000u);
}

TEST_F(CliLayout, ShowListsTheModelsZonesCountingFromOne) {
  std::string path = Config("c.LC5");
  CliResult text = Run({"show", path});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(HasLine(text.out, "txtVer[1] = "));
  EXPECT_EQ(text.out.find("txtVer[0]"), std::string::npos);
  EXPECT_NE(text.out.find("\nlstMode[5] = "), std::string::npos);
  EXPECT_EQ(text.out.find("[6] = "), std::string::npos);
  CliResult json = Run({"show", path, "--json"});
  auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["settings"]["lstMode"].size(), 5u);
  EXPECT_EQ(j["settings"]["txtNOMsg"].size(), 5u);
  // What show --json prints, apply takes back.
  input = json.out;
  CliResult applied = Run({"apply", path, "-"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  CliResult refused = Run({"set", path, "lstMode[6]=0"});
  EXPECT_EQ(refused.status, 2);
}

}  // namespace
}  // namespace zu10::test
