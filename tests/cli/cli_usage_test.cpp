// Usage errors, help, and which link a command uses.
#include "CliHarness.h"

namespace zu10::test {
namespace {

// Adds nothing to CliTest; its tests rely on CliTest's Run, links, unit and temp.
class CliUsage : public CliTest {};

// Each command line must exit with 2 and give a first line starting "zu10: " that is not a hint.
// Any later lines must be hints.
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
      {"new", "-o", "x.txt"},
      {"new", "-o", "x.lc5"},
      {"new", "-o", ""},
      {"read", "-o", ""},
      {"read", "-o", "x.txt"},
      {"report", "a.VI10", "-o", ""},
      {"write", ""},
      {"set", "a.VI10"},
      {"apply", "a.VI10"},
      {"diff", "-", "-"},
  };
  for (const auto& args : cases) {
    std::string line;
    // The joined words, each followed by a space, only label a failing case in the test output.
    for (const auto& a : args) line += a + " ";
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_FALSE(r.err.empty()) << line;
    // One line says what is wrong; any more are hints.
    std::istringstream lines(r.err);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first.rfind("zu10: ", 0), 0u) << line << r.err;
    // The error itself must come first. A first line that is a hint would leave the fault unnamed.
    EXPECT_NE(first.rfind("zu10: hint: ", 0), 0u) << line << r.err;
    for (std::string hint; std::getline(lines, hint);)
      EXPECT_EQ(hint.rfind("zu10: hint: ", 0), 0u) << line << r.err;
  }
  // Checked once after every case has run, so no bad command line in the whole list opened any
  // link or sent the unit a byte.
  EXPECT_TRUE(links.empty());
  EXPECT_TRUE(unit->unit().received.empty());
}

// A word that names no command is named, with the nearest command when one
// is near; "help" is the help.
TEST_F(CliUsage, UnknownCommandIsNamedWithTheNearestOne) {
  // Every unknown or missing command ends with this hint. A near miss such as veriyf gets a "did
  // you mean" hint before it.
  const std::string more = "zu10: hint: zu10 --help lists the commands and options\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"frobnicate"}, "zu10: unknown command frobnicate\n" + more},
      {{"veriyf", "a.VI10"},
       "zu10: unknown command veriyf\nzu10: hint: did you mean zu10 verify?\n" + more},
      {{"--link", "sim", "lsit"},
       "zu10: unknown command lsit\nzu10: hint: did you mean zu10 list?\n" + more},
      {{}, "zu10: a command is required\n" + more},
  };
  for (const auto& [args, err] : cases) {
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, err);
  }
  // "help" given as a command word is not an unknown command: it prints the usage on standard
  // output and exits 0.
  CliResult help = Run({"help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: zu10"), std::string::npos) << help.out;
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
  // The sub-help must name "zu10 tune normal", and reading it opens no link.
  CliResult r = Run({"tune", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("zu10 tune normal"), std::string::npos) << r.out;
  EXPECT_TRUE(links.empty());
}

// environment is the link named by ZU10_LINK, and links records each link spec that was opened. A
// --link option wins whether it comes before or after the command. For example, environment "sim"
// with info --link none gives links {"none"} and status 4, because no unit is found.
TEST_F(CliUsage, LinkOptionWinsOverTheEnvironment) {
  struct Case {
    std::string environment;
    std::vector<std::string> args;
    std::string used;
    int status;
  };
  const std::vector<Case> cases = {
      {"sim", {"info"}, "sim", 0},
      {"none", {"info"}, "none", 4},
      {"none", {"--link", "sim", "info"}, "sim", 0},
      {"sim", {"--link", "none", "info"}, "none", 4},
      {"sim", {"info", "--link", "none"}, "none", 4},
      {"sim:model=LC5", {"info"}, "sim:model=LC5", 0},
  };
  for (const auto& c : cases) {
    // Cleared so that each case sees only the links its own run opened, which must be exactly one.
    links.clear();
    CliResult r = Run(c.args, c.environment);
    EXPECT_EQ(r.status, c.status) << c.environment << " " << c.used;
    EXPECT_EQ(links, std::vector<std::string>{c.used}) << c.environment;
  }
}

TEST_F(CliUsage, UnknownLinkInTheEnvironmentIsAUsageError) {
  // An unknown link name in the environment is a usage error (2), not a missing unit. The message
  // names ZU10_LINK as its source.
  CliResult r = Run({"info"}, "serial");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zu10: ZU10_LINK: unknown link serial\n");
  EXPECT_TRUE(links.empty());
}

// A message box with details writes nothing to err and returns OK. The box and its details are
// kept word for word in boxes. ChooseItem answers nullopt, as a cancel.
TEST(CliDialogsTest, BoxesAndTheirDetailsAreKeptSilentlyAndChoicesCancelled) {
  std::ostringstream err;
  cli::CliDialogs dialogs(err);
  EXPECT_EQ(dialogs.DetailedMsgBox("Unable to find device", Buttons::OK, Icon::None, "ZU10-Zez",
                                   "ftdi: no chip\n  plug it in\n"),
            Answer::OK);
  EXPECT_EQ(err.str(), "");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].details, "ftdi: no chip\n  plug it in\n");
  EXPECT_EQ(dialogs.ChooseItem("ZU10-Zez", "Choose", {"A1", "B2"}), std::nullopt);
}

// A model's extension is taken exactly as written, and the manual page says
// so: a name in lower case has no model of its own.
TEST_F(CliUsage, ManualPageSaysTheExtensionsAreExact) {
  // The manual page must not call the extensions case-free, and it must contain "(exactly so".
  // Then ".lc5" is refused with 2 while ".LC5" is taken.
  const std::string manual = ReadWholeFile(ZU10_PACKAGING "/zu10.1");
  EXPECT_EQ(manual.find("any case"), std::string::npos);
  EXPECT_NE(manual.find("(exactly so"), std::string::npos);
  EXPECT_EQ(Run({"new", "-o", temp.Path("lower.lc5")}).status, 2);
  EXPECT_EQ(Run({"new", "-o", temp.Path("upper.LC5")}).status, 0);
}

// The manual page and the bash completion know every command and option
// that --help lists, and the manual gives the exit statuses.
TEST_F(CliUsage, ManualPageAndCompletionCoverTheHelp) {
  const std::string manual = ReadWholeFile(ZU10_PACKAGING "/zu10.1");
  const std::string completion = ReadWholeFile(ZU10_PACKAGING "/zu10.bash-completion");
  CliResult help = Run({"--help"});
  std::istringstream lines(help.out);
  std::vector<std::string> commands;
  // The commands section starts at a "Subcommands:" or "SUBCOMMANDS:" line. Indented lines give a
  // command as their first word, and the first non-empty line that is not indented ends the
  // section. Blank lines do not end it.
  bool inCommands = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Subcommands:", 0) == 0 || line.rfind("SUBCOMMANDS:", 0) == 0) {
      inCommands = true;
      continue;
    }
    if (inCommands && line.size() > 2 && line[0] == ' ') {
      std::istringstream words(line);
      std::string word;
      words >> word;
      commands.push_back(word);
    } else if (inCommands && !line.empty()) {
      inCommands = false;
    }
  }
  // Exactly 15 commands must be found, so a change in the help layout that breaks this parse fails
  // here.
  EXPECT_EQ(commands.size(), 15u) << help.out;
  int optionsSeen = 0;
  for (const std::string& command : commands) {
    // The manual may name a command on its own ".B" line or open a ".BI" line with it. The
    // completion must hold it next to a space.
    EXPECT_TRUE(manual.find("\n.B " + command + "\n") != std::string::npos ||
                manual.find("\n.BI \"" + command + " ") != std::string::npos)
        << command;
    EXPECT_TRUE(completion.find(" " + command) != std::string::npos ||
                completion.find(command + " ") != std::string::npos)
        << command;
    CliResult sub = Run({command, "--help"});
    std::istringstream options(sub.out);
    for (std::string line; std::getline(options, line);) {
      // Only lines starting with two spaces and a dash list options. The names run up to the first
      // double space after column 2.
      if (line.rfind("  -", 0) != 0) continue;
      std::istringstream names(line.substr(0, line.find("  ", 2)));
      for (std::string word; std::getline(names, word, ',');) {
        // Each comma-separated name is trimmed and cut at its first space. For example, "  -o,
        // --output FILE  ..." yields "-o", which is skipped, and "--output", which is counted.
        word = word.substr(word.find_first_not_of(' '));
        word = word.substr(0, word.find(' '));
        if (word.rfind("--", 0) != 0 || word == "--help") continue;
        ++optionsSeen;
        // The manual is searched for the name without its two leading dashes.
        EXPECT_NE(manual.find(word.substr(2)), std::string::npos) << command << " " << word;
        EXPECT_NE(completion.find(word), std::string::npos) << command << " " << word;
      }
    }
  }
  // At least 15 long options must be seen, so a parse that finds none cannot pass.
  EXPECT_GE(optionsSeen, 15);
  // The manual must list each exit status from 0 to 5 as a ".B" line. The completion must know
  // every link name.
  for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n", ".B 4\n", ".B 5\n"})
    EXPECT_NE(manual.find(status), std::string::npos) << status;
  for (const char* link : {"auto", "sim", "tty:auto", "ftdi", "d2xx", "none"})
    EXPECT_NE(completion.find(link), std::string::npos) << link;
}

}  // namespace
}  // namespace zu10::test
