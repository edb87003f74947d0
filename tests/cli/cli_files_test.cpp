// The file commands: new, show, diff and report, without a unit.
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "cli/TextOut.h"
#include "codec/Settings.h"

namespace zu10::test {
namespace {

// Adds splitting of command output into lines and a check that a line is among them.
class CliFiles : public CliTest {
 protected:
  // getline splits on '\n' only, so a final newline gives no empty last line and any '\r' stays in
  // the line.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// The model comes from --model when given, otherwise from the file's extension. A layout comes
// from --layout, and without it the layout is not the old one.
TEST_F(CliFiles, NewTakesTheModelFromTheOptionOrTheName) {
  struct Case {
    std::vector<std::string> options;
    std::string name;
    std::string model;
    bool oldLayout;
  };
  const std::vector<Case> cases = {
      {{}, "a.VI10", "VI10", false},
      {{}, "b.LC5", "LC5", false},
      {{"--model", "LC5"}, "c.LC5", "LC5", false},
      {{"--layout", "old"}, "d.VI10", "VI10", true},
      {{"--model", "LC5", "--layout", "old"}, "e.LC5", "LC5", true},
      {{"--model", "VI10"}, "f.txt", "VI10", false},
      {{"--model", "LC5"}, "g.lc5", "LC5", false},
  };
  for (const auto& c : cases) {
    std::string path = Config(c.name, {}, c.options);
    std::vector<std::string> show = {"show", path, "--json"};
    // The lower-case ".lc5" file needs --model again when shown, so the model must not come from
    // its name alone.
    if (c.name == "g.lc5") show.insert(show.end(), {"--model", "LC5"});
    CliResult r = Run(show);
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["model"], c.model) << c.name;
    EXPECT_EQ(j["OldEEpromLayout"], c.oldLayout) << c.name;
    // A new file holds three empty version texts.
    EXPECT_EQ(j["txtVer"], nlohmann::json::array({"", "", ""})) << c.name;
  }
}

TEST_F(CliFiles, ShowPrintsEverySettingByControlNameAndZone) {
  std::string path = Config("site.VI10", [](frmMain& f) {
    // Indexes are zero-based in the model but shown one-based, so lstMode[8] is printed as
    // lstMode[9]. Row 1 prints as its label followed by its code in brackets.
    f.lstMode[8].setListIndex(1);
    f.txtNCMsg[2].setText("Back door open");
    f.chkPocsInv.setValue(1);
  });
  CliResult r = Run({"show", path});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  // The 5 lines ahead of the settings are model, OldEEpromLayout and txtVer[1] to txtVer[3]. After
  // them come one line per plain setting and ten per zone setting.
  size_t expected = 5;
  for (const auto& e : Settings::Registry()) expected += e.zone ? 10 : 1;
  EXPECT_EQ(lines.size(), expected);
  for (const char* line :
       {"model = VI10", "OldEEpromLayout = 0", "txtVer[1] = ", "lstMode[9] = BA Armed by Close (1)",
        "lstMode[10] = Normal Zone (0)", "txtNCMsg[3] = Back door open",
        "txtNOMsg[7] = Zone 7 CLOSED", "chkPocsInv = 1", "chkNOPage[1] = 1",
        "lstBtyLvl = 10.5 (105)", "lstDupRepTime = 1s (1000)"})
    EXPECT_TRUE(Has(lines, line)) << line;
}

// The JSON object carries the same values as the text, in the agreed shape.
TEST_F(CliFiles, ShowJsonMatchesTheTextLineByLine) {
  std::string path = Config("site.LC5", [](frmMain& f) { f.txtNOMsg[0].setText("Gate"); });
  CliResult text = Run({"show", path});
  CliResult json = Run({"show", path, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto lines = Lines(text.out);
  auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["settings"].size(), Settings::Registry().size());
  // List values arrive as {row, label, code} objects and render as "label (code)". Check boxes
  // arrive as 0 or 1, and texts as strings, matching the text form.
  auto render = [](const nlohmann::json& v) -> std::string {
    if (v.is_object()) {
      EXPECT_EQ(v.size(), 3u);
      EXPECT_TRUE(v["row"].is_number_integer());
      return v["label"].get<std::string>() + " (" + std::to_string(v["code"].get<int>()) + ")";
    }
    if (v.is_number_integer()) {
      EXPECT_TRUE(v == 0 || v == 1);
      return std::to_string(v.get<int>());
    }
    return v.get<std::string>();
  };
  for (const auto& e : Settings::Registry()) {
    const auto& v = j["settings"][e.name];
    if (!e.zone) {
      EXPECT_TRUE(Has(lines, std::string(e.name) + " = " + render(v))) << e.name;
      continue;
    }
    ASSERT_TRUE(v.is_array()) << e.name;
    // JSON zone arrays hold only the five zones the LC5 has, while text lines number them 1 to 5.
    ASSERT_EQ(v.size(), 5u) << e.name;  // the LC5's zones
    for (int k = 0; k < 5; ++k)
      EXPECT_TRUE(
          Has(lines, std::string(e.name) + "[" + std::to_string(k + 1) + "] = " + render(v[k])))
          << e.name << k;
  }
  EXPECT_EQ(j["settings"]["txtNOMsg"][0], "Gate");
  EXPECT_EQ(j["settings"]["lstMode"][4]["label"], "Normal Zone");
}

TEST_F(CliFiles, DiffListsTheSettingsThatDiffer) {
  std::string a = Config("a.VI10");
  std::string b = Config("b.VI10", [](frmMain& f) {
    f.txtNORIC[3].setText("0200000");
    f.chkBtyEnable.setValue(0);
  });
  // The same file named twice gives status 0 and no output.
  CliResult same = Run({"diff", a, temp.Path("a.VI10")});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  // Differing files give status 1 and a header naming both files. Each differing setting then
  // appears as a - line and a + line, zone numbers one-based, so txtNORIC[3] shows as [4] with the
  // value the new file held.
  CliResult r = Run({"diff", a, b});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "--- " + a + "\n+++ " + b +
                       "\n-txtNORIC[4] = 0105608\n+txtNORIC[4] = 0200000\n"
                       "-chkBtyEnable = 1\n+chkBtyEnable = 0\n");
  CliResult models = Run({"diff", a, Config("c.LC5")});
  EXPECT_EQ(Lines(models.out).at(2), "-model = VI10");
  EXPECT_EQ(Lines(models.out).at(3), "+model = LC5");
}

// The report file is the window's (Windows-1252, CR LF); standard output gets
// the same text as UTF-8 with LF.
TEST_F(CliFiles, ReportGoesToTheFileOrToStandardOutputAsText) {
  std::string path = Config("site.VI10", [](frmMain& f) {
    f.chkPocsInv.setValue(1);
    // UTF-8 é and ° are used, to check conversion in both directions.
    f.txtSrvMsg.setText("Caf\xC3\xA9 \xC2\xB0");
  });
  std::string out = temp.Path("site.txt");
  CliResult toFile = Run({"report", path, "-o", out});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  CliResult toStdout = Run({"report", path});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  const std::string file = ReadWholeFile(out);
  EXPECT_EQ(file.rfind("===============================\r\nLumacor-10 Configuration Report\r\n", 0),
            0u);
  // In the Windows-1252 file, é and ° are the single bytes E9 and B0.
  EXPECT_NE(file.find("'Caf\xE9 \xB0'\r\n"), std::string::npos);
  EXPECT_EQ(toStdout.out, cli::ReportForStandardOutput(file));
  EXPECT_EQ(toStdout.out.find('\r'), std::string::npos);
  EXPECT_NE(toStdout.out.find("\n  Configuration File:   site.VI10\n"), std::string::npos);
  EXPECT_NE(toStdout.out.find("'Caf\xC3\xA9 \xC2\xB0'\n"), std::string::npos);
  // "-o -" means standard output, so it gives the same text as no -o.
  EXPECT_EQ(Run({"report", path, "-o", "-"}).out, toStdout.out);
  EXPECT_EQ(temp.Entries(), 2u);  // the file and its report: no temporary left behind
}

TEST_F(CliFiles, FilesThatCannotBeLoadedFailEveryCommand) {
  std::string good = Config("good.VI10");
  // short.VI10 holds too few digits, foreign.VI10 holds characters that are not hex digits, and
  // nostore.VI10 lacks the SerialEEprom section.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"short.VI10", "[EEprom]\r\nContents=00FF\r\n[SerialEEprom]\r\nContents=00\r\n"},
      {"foreign.VI10", "[EEprom]\r\nContents=" + std::string(1024, 'Z') +
                           "\r\n[SerialEEprom]\r\nContents=" + std::string(8192, '0') + "\r\n"},
      {"nostore.VI10", "[EEprom]\r\nContents=" + std::string(1024, '0') + "\r\n"},
  };
  for (const auto& [name, content] : files) {
    std::string path = temp.Path(name);
    std::ofstream(path, std::ios::binary) << content;
    const std::vector<std::vector<std::string>> commands = {
        {"show", path}, {"show", path, "--json"}, {"report", path}, {"diff", good, path}};
    for (const auto& args : commands) {
      CliResult r = Run(args);
      // diff gives 2 for a failure, keeping 1 for "files differ". The other commands give 1.
      EXPECT_EQ(r.status, args[0] == "diff" ? 2 : 1) << name << " " << args[0];
      EXPECT_EQ(r.out, "") << name << " " << args[0];
      // Each failure prints nothing on standard output and exactly one line of error starting
      // "zu10: path: ".
      EXPECT_EQ(r.err.rfind("zu10: " + path + ": ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  CliResult missing = Run({"show", temp.Path("none.VI10")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zu10: " + temp.Path("none.VI10") + ": No such file or directory\n");
}

// Values that the window cannot show as the file holds them are warned about
// in zu10's words, the file still shows: those that kept their previous row
// or function or show as they read, then those whose interpretation reports
// errors, named in the order of their bytes.
TEST_F(CliFiles, ShowWarnsAboutValuesTheWindowCannotShowAsStored) {
  // store picks the serial store image instead of the EEPROM image, and at is the byte index
  // within it.
  struct Byte {
    bool store;
    int at;
    uint8_t value;
  };
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::vector<Byte> bytes;
    std::vector<std::string> warnings;
  };
  const std::string check = " Check these settings before the next Write or Save.";
  const std::vector<Case> cases = {
      {"clean.VI10", {}, {}, {}},
      {"unread.VI10",
       {},
       {{true, 9, 'Z'}, {true, 1282, '/'}, {false, 118, 0xFF}, {false, 123, 13}},
       {"Some values could not be shown as they were read: Function kept, the stored one is not "
        "A to D: zone 1 NO Previous value kept, no row for the stored one: Duplicate count, zone "
        "1 mode Shown as read, not a seven-digit RIC: zone 1 NC RIC" +
        check}},
      {"both.VI10",
       {},
       {{false, 13, 0xFF}, {true, 9, 'Z'}, {false, 118, 0xFF}},
       {"Some values could not be shown as they were read: Function kept, the stored one is not "
        "A to D: zone 1 NO Previous value kept, no row for the stored one: Duplicate count" +
            check,
        "1 values cannot be shown as stored: lstNORepTime[1]"}},
      {"old.VI10",
       {"--layout", "old"},
       {{false, 97, 0xFF}, {false, 122, 0x80}, {true, 2690, '/'}, {true, 2691, '/'}},
       {"Some values could not be shown as they were read: Shown as read, not a seven-digit RIC: "
        "In-service RIC" +
            check,
        "2 values cannot be shown as stored: lstSrvRepTime, lstDupRepTime"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Config(c.name, {}, c.options);
    // The images of a saved file are read back, patched byte by byte, and written into the file
    // again, so show reads the altered values.
    ConfigContent content = Content(path);
    for (const Byte& b : c.bytes)
      (b.store ? content.store[static_cast<size_t>(b.at)]
               : content.eeprom[static_cast<size_t>(b.at)]) = b.value;
    IniFile ini = IniFile::Load(path);
    PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", content);
    ini.Save(path);
    std::string err;
    // Each expected warning is one line, "zu10: warning: path: " followed by the text, in the
    // case's order.
    for (const std::string& w : c.warnings) err += "zu10: warning: " + path + ": " + w + '\n';
    CliResult shown = Run({"show", path});
    EXPECT_EQ(shown.status, 0);
    // Warnings do not stop show: it exits 0 and still prints the last zone mode.
    EXPECT_NE(shown.out.find("lstMode[10] = "), std::string::npos);
    EXPECT_EQ(shown.err, err);
    // report to standard output gives the same warnings on standard error.
    EXPECT_EQ(Run({"report", path, "-o", "-"}).err, err);
  }
}

}  // namespace
}  // namespace zu10::test
