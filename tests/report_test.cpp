/*
 * Checks the configuration report at two levels: the line builders and ReportWriter, which pad
 * labels to value columns, size rules by character count and emit Windows-1252 with CR LF, and
 * then whole reports made by the headless window's GenerateReport. ReportTest writes each report
 * to a temporary file, splits it back into lines and picks out blocks by an exact first line. Each
 * test changes some controls, regenerates the report and compares the block those controls govern.
 * The menu command and a failing write are checked through the fixture's recorded file requests,
 * message boxes and reported procedures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "EditorFixture.h"
#include "TempDir.h"
#include "files/TextFile.h"
#include "report/ReportWriter.h"

namespace zu10 {
namespace {

// Field pads its text with spaces to the given width and leaves longer text whole. The value
// builders put every value after the same 19 characters, so ValueLine, SendLine, CallLine and
// RepeatLine line up. RepeatLine drops the spacing when the count code is 0, and chk2str reads any
// nonzero value as YES.
TEST(ReportLinesTest, LabelsReachTheirValueColumns) {
  struct Case {
    std::string line;
    std::string expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {Field("  Date/Time of Report:", 24), "  Date/Time of Report:  "},
           {Field("", 24), std::string(24, ' ')},
           {Field(kIndent + "Always complete paging/sounder:", 40),
            "      Always complete paging/sounder:   "},
           {Field("longer than the column", 4), "longer than the column"},
           {ValueLine("Delay:", "5 s"), "          Delay:   5 s"},
           {SendLine("Zone 1"), "          Send:    'Zone 1'"},
           {CallLine({"0105608", "D", "Alpha", "512"}),
            "          To:      0105608-D (Alpha) @ 512 Baud"},
           {RepeatLine("3", 3, "30 s"), "          Repeat:  3 @ 30 s spacing"},
           {RepeatLine("None", 0, "30 s"), "          Repeat:  None"},
           {chk2str(0), "NO"},
           {chk2str(1), "YES"},
           {chk2str(2), "YES"}})
    EXPECT_EQ(c.line, c.expected);
}

// Banner puts a rule above and below its text and Underlined puts one below it. Each rule is as
// long as the text in characters: "Zone é" is seven bytes in UTF-8 but six characters, so it gets
// six '=' signs. The indent is not underlined.
TEST(ReportLinesTest, RulesCountCharactersNotBytes) {
  ReportWriter w;
  w.Banner("Zone \xC3\xA9", '=');  // "Zone é": six characters
  w.Underlined(kIndent, "Reset Call", '-');
  EXPECT_EQ(w.lines(), (std::vector<std::string>{"======", "Zone \xC3\xA9", "======",
                                                 "      Reset Call", "      ----------"}));
}

// Bytes converts each UTF-8 line to Windows-1252, here é to 0xE9 and € to 0x80. A character with
// no such byte is written as '?', and every line, the blank one included, ends in CR LF.
TEST(ReportLinesTest, BytesAreWindows1252WithCrLf) {
  ReportWriter w;
  w.Line("\xC3\xA9\xE2\x82\xAC");  // "é€"
  w.Blank();
  w.Line("\xE2\x86\x92x");  // an arrow has no Windows-1252 byte
  EXPECT_EQ(w.Bytes(), "\xE9\x80\r\n\r\n?x\r\n");
}

}  // namespace
}  // namespace zu10

// ---- The report of the headless window

namespace zu10::test {
namespace {

using Lines = std::vector<std::string>;

// Splits a report file into lines; every line must end in CR LF.
Lines SplitReport(const std::string& bytes) {
  Lines lines;
  size_t start = 0;
  // Each pass takes the text up to the next CR LF and resumes two bytes later, so a lone LF stays
  // inside a line. When no CR LF remains, start marks the end of the last full line, and anything
  // left over fails the check below.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
  return lines;
}

class ReportTest : public EditorFixture {
 protected:
  // Every call writes to the same file in the temporary folder, so each result reflects only the
  // latest generation.
  Lines Report() {
    const std::string path = tmp.Path("report.txt");
    w().GenerateReport(path);
    return SplitReport(ReadWholeFile(path));
  }
  // The lines from the one that equals first, count lines long.
  static Lines After(const Lines& lines, const std::string& first, size_t count) {
    auto it = std::find(lines.begin(), lines.end(), first);
    // A missing first line yields a one-line marker rather than an empty range, so a failing
    // comparison names the line that was not found. The count is cut to the lines that remain, so
    // a block near the end comes back shorter instead of running out of range.
    if (it == lines.end()) return {"<" + first + " missing>"};
    return Lines(it, it + static_cast<std::ptrdiff_t>(
                              std::min<size_t>(count, static_cast<size_t>(lines.end() - it))));
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The zone headers of the report, in order.
  static Lines Zones(const Lines& lines) {
    Lines zones;
    for (const std::string& l : lines)
      if (l.rfind("IN", 0) == 0) zones.push_back(l.substr(0, l.find(' ')));
    return zones;
  }
  // Selects the first row of a list whose code matches.
  static void SelectCode(ListBox& list, bool (*match)(int)) {
    for (int i = 0; i < list.count(); ++i)
      if (match(list.row(i).code)) return list.setListIndex(i);
    // FAIL() ends only this helper, not the calling test, which then carries on with whatever row
    // was already selected.
    FAIL() << list.name() << " has no such row";
  }
  static void SelectCode(ListBox& list, int code) {
    for (int i = 0; i < list.count(); ++i)
      if (list.row(i).code == code) return list.setListIndex(i);
    FAIL() << list.name() << " has no row of code " << code;
  }
  TempDir tmp;
};

TEST_F(ReportTest, DefaultTenZoneConfigurationMatchesTheGoldenFile) {
  w().lblDated.setCaption("01/02/2024 10:00:00");
  Lines lines = Report();
  std::ifstream golden(std::string(ZU10_TEST_DATA) + "/report_default_vi10.txt");
  Lines expected;
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  // Index 6 is the seventh line, the report's own date, and the size check keeps it in range. It
  // must show the clock's time rather than the lblDated caption. It is then replaced with the
  // golden file's placeholder so the rest can match line for line.
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[6], "  Date/Time of Report:  " + GeneralDate(clock.now));
  lines[6] = "  Date/Time of Report:  <date and time of the report>";
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // A default report raises no message box and reports no failing procedure.
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(ReportedProcedures().empty());
}

TEST_F(ReportTest, FiveZoneModelHasItsHeadingAndZonesOneToFive) {
  w().optLC5.setValue(true);
  const Lines lines = Report();
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
            (Lines{std::string(30, '='), "Lumacor-5 Configuration Report", std::string(30, '=')}));
  EXPECT_EQ(Zones(lines), (Lines{"IN1", "IN2", "IN3", "IN4", "IN5"}));
}

TEST_F(ReportTest, ZoneWithoutPagingOrSounderIsLeftOut) {
  // Index 2 is IN3: with both of its paging options cleared, it drops out of the report. Index 5,
  // IN6, loses NC paging but keeps its NC sounder.
  w().chkNOPage[2].setValue(0);
  w().chkNCPage[2].setValue(0);
  w().chkNCPage[5].setValue(0);
  w().chkNCSndr[5].setValue(1);  // a sounder alone keeps the zone
  const Lines lines = Report();
  EXPECT_EQ(Zones(lines), (Lines{"IN1", "IN2", "IN4", "IN5", "IN6", "IN7", "IN8", "IN9", "IN10"}));
  const std::string nc = "      " + w().zone[5].frmNC.caption();
  // The inner After confines the search to IN6's block, so the NC frame caption found is IN6's
  // own. Lines five onward of that nine-line block are the sounder lines and the blank line that
  // closes it.
  const Lines block = After(After(lines, "IN6 - Normal Zone", 40), nc, 9);
  EXPECT_EQ(Lines(block.begin() + 5, block.end()),
            (Lines{"      SOUNDER ENABLED", "          Delay:   " + w().lstNCSndrDly[5].text(),
                   "          Time:    " + w().lstNCSndr[5].text(), ""}));
}

TEST_F(ReportTest, InServiceCallDecidesTheBlankLinesAfterTheResetCall) {
  const std::string reset = "          To:      0105608-D (Alpha) @ 512 Baud";
  // With the in-service call disabled, three blank lines follow the reset call's To line before
  // the rule. Enabled, one blank line and the In Service Call block come first, the block repeats
  // the same To line, and two blank lines precede the rule.
  w().chkInSrvEnable.setValue(0);
  EXPECT_EQ(After(After(Report(), "      Reset Call", 20), reset, 5),
            (Lines{reset, "", "", "", "=================="}));
  w().chkInSrvEnable.setValue(1);
  EXPECT_EQ(After(After(Report(), "      Reset Call", 20), reset, 10),
            (Lines{reset, "", "      In Service Call", "      ---------------",
                   "          Send:    '" + w().txtSrvMsg.text() + "'", reset,
                   "          Repeat:  every " + w().lstSrvRepTime.text(), "", "",
                   "=================="}));
}

TEST_F(ReportTest, RepeatCountWithCodeZeroStandsAlone) {
  // Zone 1's NO repeat count gets a nonzero code, so its line carries the spacing. The NC count
  // keeps the fixture's code 0, which the last check confirms, so its line shows only the count's
  // text.
  SelectCode(w().lstNORepCnt[0], [](int code) { return code != 0; });
  const Lines lines = After(Report(), "          Send:    'Zone 1 CLOSED'", 3);
  EXPECT_EQ(lines[2], "          Repeat:  " + w().lstNORepCnt[0].text() + " @ " +
                          w().lstNORepTime[0].text() + " spacing");
  EXPECT_EQ(After(Report(), "          Send:    'Zone 1 OPEN'", 3)[2],
            "          Repeat:  " + w().lstNCRepCnt[0].text());
  EXPECT_EQ(w().lstNCRepCnt[0].itemData(), 0);
}

TEST_F(ReportTest, DuplicatesBlockOnlyWithACountAboveZero) {
  // A count with code 0 leaves the Duplicate Transmissions block out. Any code above 0 prints the
  // block with the count and the spacing, followed by a blank line and the Reset Call heading.
  SelectCode(w().lstDupCnt, [](int code) { return code == 0; });
  EXPECT_FALSE(Has(Report(), "      Duplicate Transmissions"));
  SelectCode(w().lstDupCnt, [](int code) { return code > 0; });
  EXPECT_EQ(After(Report(), "      Duplicate Transmissions", 5),
            (Lines{"      Duplicate Transmissions", "      -----------------------",
                   "          Send:    " + w().lstDupCnt.text() + " @ " + w().lstDupRepTime.text() +
                       " spacing",
                   "", "      Reset Call"}));
}

TEST_F(ReportTest, EngineeringOptionsReadTheirOwnControls) {
  // The two temperature lists get different rows, and the final check proves their texts differ.
  // The printed interval therefore shows that the report reads lstTempChkTime and not
  // lstTempChkTimeNew.
  w().chkPocsInv.setValue(1);
  w().lstTempChkTime.setListIndex(2);
  w().lstTempChkTimeNew.setListIndex(4);
  EXPECT_EQ(
      After(Report(), "===================", 9),
      (Lines{"===================", "ENGINEERING OPTIONS", "===================",
             "      POCSAG IS INVERTED", "", "      Temperature Check", "      -----------------",
             "          Temperature check interval is:    '" + w().lstTempChkTime.text() + "'",
             ""}));
  EXPECT_NE(w().lstTempChkTime.text(), w().lstTempChkTimeNew.text());
}

TEST_F(ReportTest, ModeChoosesTheTriggerBlocksOfAZone) {
  // Every mode code in turn, in an order that makes each one selectable
  // (zone 9 turns the burglar-alarm scheme on and, last, off again).
  const std::pair<int, int> steps[] = {{8, 1}, {8, 2}, {7, 3},  {7, 4}, {2, 7},  {2, 8}, {2, 5},
                                       {2, 6}, {9, 9}, {9, 10}, {4, 0}, {8, 11}, {8, 12}};
  for (auto [k, code] : steps) {
    SCOPED_TRACE("zone " + std::to_string(k + 1) + " mode " + std::to_string(code));
    SelectCode(w().lstMode[static_cast<size_t>(k)], code);
    const ZonePage& page = w().zone[static_cast<size_t>(k)];
    const Lines lines = Report();
    auto header = std::find(lines.begin(), lines.end(), page.lblContact.caption());
    ASSERT_NE(header, lines.end());
    // The zone's body starts two lines below its contact header and runs up to the next line that
    // starts with '='.
    auto end =
        std::find_if(header + 2, lines.end(), [](const std::string& l) { return l[0] == '='; });
    const Lines zone(header + 2, end);
    // Codes 1 to 4 open the body with the delay line. Codes up to 2 give both the NO and the NC
    // blocks; above that, odd codes give NO only and even codes NC only. So code 5 prints only NO,
    // code 6 only NC, and code 0 prints both plus First Trigger Only as NO.
    const bool delay = code >= 1 && code <= 4;
    const bool no = code <= 2 || code % 2 == 1;
    const bool nc = code <= 2 || code % 2 == 0;
    EXPECT_EQ(zone[0] == "      " + page.lblDlyTime.caption() + " " +
                             w().lstDlyTime[static_cast<size_t>(k)].text(),
              delay);
    EXPECT_EQ(Has(zone, "      " + page.frmNO.caption()), no);
    EXPECT_EQ(Has(zone, "      " + page.frmNC.caption()), nc);
    EXPECT_EQ(Has(zone, "      First Trigger Only:               NO"), code == 0);
  }
}

TEST_F(ReportTest, ReportCommandRemembersOnlyTheReportName) {
  // LastPath and LastFileName are set as if a configuration had been saved. The report command
  // must leave both unchanged and remember only the report's name.
  w().LastPath = tmp.dir().string() + "/";
  w().LastFileName = "site.VI10";
  const std::string path = tmp.Path("site report.txt");
  { std::ofstream(NativePath(path), std::ios::binary) << std::string(100000, 'x'); }
  dialogs.files.push_back(path);
  w().MenuFileReport_Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const FileRequest& r = dialogs.fileRequests[0];
  // The first request opens in LastPath with no name offered, even though LastFileName is set.
  EXPECT_EQ((Lines{r.title, r.initialDir, r.initialName, r.filter}),
            (Lines{"Save Report File", tmp.dir().string() + "/", "",
                   "txt (*.txt)|*.txt|All Files (*.*)|*.*"}));
  EXPECT_EQ(SplitReport(ReadWholeFile(path)).size(), 319u);  // replaced, not appended to
  EXPECT_EQ(w().LastReportName, "site report.txt");
  EXPECT_EQ(w().LastPath, tmp.dir().string() + "/");
  EXPECT_EQ(w().LastFileName, "site.VI10");

  w().MenuFileReport_Click();  // cancelled
  EXPECT_EQ(dialogs.fileRequests[1].initialName, "site report.txt");
  // A configuration with a file offers the file's name for its report.
  w().txtFileName.setText("site.VI10");
  w().MenuFileReport_Click();  // cancelled
  EXPECT_EQ(dialogs.fileRequests[2].initialName, "site.txt");
  // Neither the saved report nor the cancelled dialogs raise a message box.
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ReportTest, UnwritableReportIsShown) {
  // The folder does not exist, so writing fails. The failure is shown once, as a critical box that
  // names the path, and is reported under GenerateReport.
  const std::string path = tmp.Path("missing/report.txt");
  w().GenerateReport(path);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(dialogs.boxes[0].title, "ZU10-Zez");
  EXPECT_NE(dialogs.boxes[0].text.find(path), std::string::npos);
  EXPECT_EQ(ReportedProcedures(), (Lines{"GenerateReport"}));
}

}  // namespace
}  // namespace zu10::test
