// The zu10 program itself: its exit status, its link from ZU10_LINK, and a
// simulated unit that keeps its memories between runs in ZU10_SIM_STATE.
#include <sys/wait.h>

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
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "ZU10-Zez: Unable to find device\n");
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
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "ZU10-Zez: Failure on verification\n");
}

}  // namespace
}  // namespace zu10::test
