// The zu10 program itself: its exit status, its link from ZU10_LINK, and a
// simulated unit that keeps its memories between runs in ZU10_SIM_STATE.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "CliHarness.h"

namespace zu10::test {
namespace {

class CliProgram : public ::testing::Test {
 protected:
  // Runs the program with the environment settings given; standard output and
  // standard error are kept in files.
  CliResult Program(const std::string& environment, const std::string& args) {
    std::string out = temp.Path("stdout"), err = temp.Path("stderr");
    std::string command = "env -u ZU10_LINK -u ZU10_SIM_STATE HOME='" + temp.Path("home") + "' " +
                          environment + " '" ZU10_PROGRAM "' " + args + " >'" + out + "' 2>'" +
                          err + "'";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
  }
  TempDir temp;
};

TEST_F(CliProgram, ExitStatusTellsSuccessFailureAndUsage) {
  CliResult usage = Program("", "--frobnicate");
  EXPECT_EQ(usage.status, 2);
  CliResult none = Program("ZU10_LINK=none", "info");
  EXPECT_EQ(none.status, 4);
  EXPECT_EQ(none.err, "zu10: no unit found on the link none\n");
  CliResult sim = Program("ZU10_LINK=sim:model=LC5", "info");
  EXPECT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(sim.out.rfind("Lumacor-5 Version ", 0), 0u) << sim.out;
}

TEST_F(CliProgram, SimulatedUnitKeepsWhatWasWrittenBetweenRuns) {
  std::string unit = "ZU10_LINK=sim ZU10_SIM_STATE='" + temp.Path("unit.state") + "'";
  std::string fresh = "ZU10_LINK=sim ZU10_SIM_STATE='" + temp.Path("fresh.state") + "'";
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program("", "new -o '" + a + "'").status, 0);
  CliResult write = Program(unit, "write '" + a + "'");
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(Program(unit, "verify '" + a + "'").status, 0);
  CliResult other = Program(fresh, "verify '" + a + "'");
  EXPECT_EQ(other.status, 3);
  EXPECT_EQ(other.err, "zu10: the unit on the link sim does not hold " + a + "\n");
}

// Output that cannot be written is a failure with one message, whether
// standard output is full or closed.
TEST_F(CliProgram, StandardOutputThatCannotBeWrittenFailsTheCommand) {
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program("", "new -o '" + a + "'").status, 0);
  const std::vector<std::string> commands = {"show '" + a + "'", "show --json '" + a + "'",
                                             "report '" + a + "'", "new -o -",
                                             "--link sim info", "--link sim read -o -"};
  for (const std::string& command : commands) {
    for (const std::string& redirect : {std::string(" >/dev/full"), std::string(" >&-")}) {
      std::string err = temp.Path("err");
      std::string line = "env -u ZU10_LINK HOME='" + temp.Path("home") + "' '" ZU10_PROGRAM "' " +
                         command + " 2>'" + err + "'" + redirect;
      int raw = std::system(line.c_str());
      EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << line;
      const std::string said = ReadWholeFile(err);
      EXPECT_EQ(said.rfind("zu10: standard output: ", 0), 0u) << line << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << line << said;
    }
  }
}

// A progress bar on a terminal (here under script(1)), percentages with
// --progress=plain, nothing in a pipe or with --quiet.
TEST_F(CliProgram, ProgressBarOnlyOnATerminal) {
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program("", "new -o '" + a + "'").status, 0);
  const std::string write = "'" ZU10_PROGRAM "' --link sim write '" + a + "'";
  const std::string typescript = temp.Path("typescript");
  std::string line = "env -u ZU10_LINK HOME='" + temp.Path("home") + "' script -qec \"" + write +
                     "\" '" + typescript + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
  const std::string seen = ReadWholeFile(typescript);
  EXPECT_NE(seen.find("\rzu10: writing ["), std::string::npos) << seen;
  EXPECT_NE(seen.find("] 100%"), std::string::npos);

  CliResult piped = Program("ZU10_LINK=sim", "write '" + a + "'");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err.find("writing"), std::string::npos) << piped.err;
  CliResult plain = Program("ZU10_LINK=sim", "--progress=plain write '" + a + "'");
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.err.find("zu10: writing 0%\nzu10: writing 10%\n"), std::string::npos)
      << plain.err;
  EXPECT_NE(plain.err.find("zu10: verifying 100%\n"), std::string::npos);
  CliResult quiet = Program("ZU10_LINK=sim", "--quiet --progress=plain write '" + a + "'");
  EXPECT_EQ(quiet.err.find('%'), std::string::npos) << quiet.err;
}

}  // namespace
}  // namespace zu10::test
