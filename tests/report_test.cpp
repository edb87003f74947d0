#include <gtest/gtest.h>

#include "report/ReportWriter.h"

namespace zu10 {
namespace {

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

TEST(ReportLinesTest, RulesCountCharactersNotBytes) {
  ReportWriter w;
  w.Banner("Zone \xC3\xA9", '=');  // "Zone é": six characters
  w.Underlined(kIndent, "Reset Call", '-');
  EXPECT_EQ(w.lines(), (std::vector<std::string>{"======", "Zone \xC3\xA9", "======",
                                                 "      Reset Call", "      ----------"}));
}

TEST(ReportLinesTest, BytesAreWindows1252WithCrLf) {
  ReportWriter w;
  w.Line("\xC3\xA9\xE2\x82\xAC");  // "é€"
  w.Blank();
  w.Line("\xE2\x86\x92x");  // an arrow has no Windows-1252 byte
  EXPECT_EQ(w.Bytes(), "\xE9\x80\r\n\r\n?x\r\n");
}

}  // namespace
}  // namespace zu10
