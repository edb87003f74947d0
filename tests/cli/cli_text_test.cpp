// Text made safe for a terminal, and the report converted for standard output.
#include <gtest/gtest.h>

#include "cli/TextOut.h"

namespace zu10::test {
namespace {

TEST(CliText, ControlCharactersAndBadBytesAreEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Front door", "Front door"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"\x1B[2J", "\\x1B[2J"},
      {"a\tb\rc\nd", "a\\x09b\\x0Dc\\x0Ad"},
      {"\x7F", "\\x7F"},
      {"\xC2\x9B" "31m", "\\x9B31m"},  // C1 CSI in UTF-8
      {"\xB0 raw", "\\xB0 raw"},        // not UTF-8
      {"cut \xE2\x82", "cut \\xE2\\x82"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(cli::Printable(in), out) << in;
  EXPECT_EQ(cli::Printable("a\nb", true), "a\nb");
}

TEST(CliText, ReportForStandardOutputIsUtf8WithLineFeeds) {
  EXPECT_EQ(cli::ReportForStandardOutput("Temp \xB0" "C\r\n\x80 5\r\n\x1B\r\nlone\rcr\r\n"),
            "Temp \xC2\xB0" "C\n\xE2\x82\xAC 5\n\\x1B\nlone\\x0Dcr\n");
}

}  // namespace
}  // namespace zu10::test
