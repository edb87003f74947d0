// Usage errors, help, and which link a command uses.
#include "CliHarness.h"

namespace zu10::test {
namespace {

class CliUsage : public CliTest {};

TEST_F(CliUsage, BadCommandLinesExitWithTwoAndTouchNoUnit) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"tune", "loud"},
      {"tune"},
      {"--link", "bogus", "info"},
      {"--link", "tty:", "info"},
      {"--link", "sim:frobnicate", "info"},
      {"read"},
      {"write"},
      {"show"},
      {"show", "a.VI10", "--yaml"},
      {"diff", "a.VI10"},
      {"new"},
      {"new", "-o", "x.VI10", "--model", "VI5"},
      {"new", "-o", "x.VI10", "--layout", "middle"},
      {"new", "-o", "x.LC5", "--model", "VI10"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_FALSE(r.err.empty()) << line;
  }
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(unit->unit().received.empty());
}

TEST_F(CliUsage, HelpAndVersionExitWithZero) {
  for (const auto& [option, text] : std::vector<std::pair<std::string, std::string>>{
           {"--help", "Usage: zu10"}, {"--version", "zu10 2.0.0\n"}}) {
    CliResult r = Run({option});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_NE(r.out.find(text), std::string::npos) << option << r.out;
  }
  EXPECT_TRUE(links.empty());
}

// tune leaves a test modulation on when it exits; its help says how to end it.
TEST_F(CliUsage, TuneHelpSaysHowToEndATestModulation) {
  CliResult r = Run({"tune", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("zu10 tune normal"), std::string::npos) << r.out;
  EXPECT_TRUE(links.empty());
}

TEST_F(CliUsage, LinkOptionWinsOverTheEnvironment) {
  struct Case {
    std::string environment;
    std::vector<std::string> args;
    std::string used;
    int status;
  };
  const std::vector<Case> cases = {
      {"sim", {"info"}, "sim", 0},
      {"none", {"info"}, "none", 1},
      {"none", {"--link", "sim", "info"}, "sim", 0},
      {"sim", {"--link", "none", "info"}, "none", 1},
      {"sim", {"info", "--link", "none"}, "none", 1},
      {"sim:model=LC5", {"info"}, "sim:model=LC5", 0},
  };
  for (const auto& c : cases) {
    links.clear();
    CliResult r = Run(c.args, c.environment);
    EXPECT_EQ(r.status, c.status) << c.environment << " " << c.used;
    EXPECT_EQ(links, std::vector<std::string>{c.used}) << c.environment;
  }
}

TEST_F(CliUsage, UnknownLinkInTheEnvironmentIsAUsageError) {
  CliResult r = Run({"info"}, "serial");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zu10: ZU10_LINK: unknown link serial\n");
  EXPECT_TRUE(links.empty());
}

TEST(CliDialogsTest, BoxDetailsAreIndentedBelowTheBoxAndChoicesCancelled) {
  std::ostringstream err;
  cli::CliDialogs dialogs(err);
  EXPECT_EQ(dialogs.DetailedMsgBox("Unable to find device", Buttons::OK, Icon::None, "ZU10-Zez",
                                   "ftdi: no chip\n  plug it in\n"),
            Answer::OK);
  EXPECT_EQ(err.str(), "ZU10-Zez: Unable to find device\n  ftdi: no chip\n    plug it in\n");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].details, "ftdi: no chip\n  plug it in\n");
  EXPECT_EQ(dialogs.ChooseItem("ZU10-Zez", "Choose", {"A1", "B2"}), std::nullopt);
}

}  // namespace
}  // namespace zu10::test
