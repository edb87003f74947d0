// The zu10 program itself: its exit status, its link from ZU10_LINK, and a
// simulated unit that keeps its memories between runs in ZU10_SIM_STATE.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "CliHarness.h"
#include "ProgramRunner.h"

namespace zu10::test {
namespace {

class CliProgram : public ::testing::Test {
 protected:
  // Runs the program with the environment settings given, and none of the
  // link's own; its per-user data folder is the test's. Standard output and
  // standard error are kept in files.
  CliResult Program(const EnvironmentChanges& environment, const std::vector<std::string>& args) {
    std::string out = temp.Path("stdout"), err = temp.Path("stderr");
    EnvironmentChanges changes = {{"ZU10_LINK", ""},
                                  {"ZU10_SIM_STATE", ""},
                                  {"XDG_DATA_HOME", ""},
                                  {"HOME", temp.Path("home")},
                                  {"LOCALAPPDATA", temp.Path("home")}};
    changes.insert(changes.end(), environment.begin(), environment.end());
    int status = RunProgram(ZU10_PROGRAM, args, changes, out, err);
    return {status, ReadWholeFile(out), ReadWholeFile(err)};
  }
  TempDir temp;
};

TEST_F(CliProgram, ExitStatusTellsSuccessFailureAndUsage) {
  CliResult usage = Program({}, {"--frobnicate"});
  EXPECT_EQ(usage.status, 2);
  CliResult none = Program({{"ZU10_LINK", "none"}}, {"info"});
  EXPECT_EQ(none.status, 4);
  EXPECT_EQ(none.err, "zu10: no unit found on the link none\n");
  CliResult sim = Program({{"ZU10_LINK", "sim:model=LC5"}}, {"info"});
  EXPECT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(sim.out.rfind("Lumacor-5 Version ", 0), 0u) << sim.out;
}

TEST_F(CliProgram, SimulatedUnitKeepsWhatWasWrittenBetweenRuns) {
  EnvironmentChanges unit = {{"ZU10_LINK", "sim"}, {"ZU10_SIM_STATE", temp.Path("unit.state")}};
  EnvironmentChanges fresh = {{"ZU10_LINK", "sim"}, {"ZU10_SIM_STATE", temp.Path("fresh.state")}};
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program({}, {"new", "-o", a}).status, 0);
  CliResult write = Program(unit, {"write", a});
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(Program(unit, {"verify", a}).status, 0);
  CliResult other = Program(fresh, {"verify", a});
  EXPECT_EQ(other.status, 3);
  EXPECT_EQ(other.err,
            "zu10: unit: simulated unit\nzu10: the unit on the link sim does not hold " + a + "\n");
}

// Names outside ASCII pass whole through the command line and the file
// system; an existing file is not replaced without --force; the log goes to
// the per-user data folder.
TEST_F(CliProgram, FileNamesWithAccentsAndTheLogFolder) {
  namespace fs = std::filesystem;
  std::string a = temp.Path("Site é.VI10"), report = temp.Path("Bericht ß.txt");
  CliResult made = Program({}, {"new", "-o", a});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(fs::is_regular_file(temp.dir() / fs::path(u8"Site é.VI10")));
  const std::string saved = ReadWholeFile(a);
  CliResult again = Program({}, {"new", "-o", a});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "zu10: " + a + ": already exists (--force replaces it)\n");
  EXPECT_EQ(ReadWholeFile(a), saved);
  CliResult show = Program({}, {"show", a});
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_NE(show.out.find("txtRstMsg"), std::string::npos) << show.out;
  ASSERT_EQ(Program({}, {"report", a, "-o", report}).status, 0);
  CliResult printed = Program({}, {"report", a});
  EXPECT_EQ(printed.status, 0) << printed.err;
  // Printed as UTF-8 text with bare line feeds, on every system.
  EXPECT_NE(printed.out.find("Configuration File:   Site é.VI10\n"), std::string::npos)
      << printed.out;
  EXPECT_EQ(printed.out.find('\r'), std::string::npos);
  EXPECT_NE(ReadWholeFile(report).find("Configuration File:   Site \xE9.VI10\r\n"),
            std::string::npos);
#ifdef _WIN32
  const fs::path log = temp.dir() / "home" / "ZU10-Zez" / "Ovix.dbg";
#else
  const fs::path log = temp.dir() / "home" / ".local" / "share" / "ZU10-Zez" / "Ovix.dbg";
#endif
  EXPECT_TRUE(fs::is_regular_file(log));
}

// The simulated unit's refuse-write fault as a link names it: the unit refuses
// the write command, so nothing was written (status 1), and it still holds
// what it held before.
TEST_F(CliProgram, SimulatedUnitThatRefusesTheWriteCommand) {
  EnvironmentChanges unit = {{"ZU10_SIM_STATE", temp.Path("unit.state")}};
  std::string a = temp.Path("a.VI10"), b = temp.Path("b.VI10");
  ASSERT_EQ(Program({}, {"new", "-o", a}).status, 0);
  ASSERT_EQ(Program({}, {"new", "-o", b}).status, 0);
  ASSERT_EQ(Program({}, {"set", b, "txtSrvMsg=Site 7"}).status, 0);
  ASSERT_EQ(Program(unit, {"--link", "sim", "write", a}).status, 0);
  CliResult refused = Program(unit, {"--link", "sim:refuse-write", "write", b});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "zu10: unit: simulated unit\nzu10: the unit on the link sim:refuse-write refused the "
            "write command; nothing was written\n");
  EXPECT_EQ(Program(unit, {"--link", "sim", "verify", a}).status, 0);
  EXPECT_EQ(Program(unit, {"--link", "sim", "verify", b}).status, 3);
  // Without the fault the same write goes through.
  EXPECT_EQ(Program(unit, {"--link", "sim", "write", b}).status, 0);
}

#ifndef _WIN32  // through a POSIX shell, /dev/full and script(1)
// Output that cannot be written is a failure with one message, whether
// standard output is full or closed.
TEST_F(CliProgram, StandardOutputThatCannotBeWrittenFailsTheCommand) {
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program({}, {"new", "-o", a}).status, 0);
  const std::vector<std::string> commands = {"show '" + a + "'",   "show --json '" + a + "'",
                                             "report '" + a + "'", "new -o -",
                                             "--link sim info",    "--link sim read -o -"};
  for (const std::string& command : commands) {
    for (const std::string& redirect : {std::string(" >/dev/full"), std::string(" >&-")}) {
      std::string err = temp.Path("err");
      std::string line = "env -u ZU10_LINK HOME='" + temp.Path("home") + "' '" ZU10_PROGRAM "' " +
                         command + " 2>'" + err + "'" + redirect;
      int raw = std::system(line.c_str());
      EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << line;
      std::string said = ReadWholeFile(err);
      // A unit command names its unit first.
      if (said.rfind("zu10: unit: ", 0) == 0) said.erase(0, said.find('\n') + 1);
      EXPECT_EQ(said.rfind("zu10: standard output: ", 0), 0u) << line << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << line << said;
    }
  }
}

// A progress bar on a terminal (here under script(1)), percentages with
// --progress=plain, nothing in a pipe or with --quiet.
TEST_F(CliProgram, ProgressBarOnlyOnATerminal) {
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program({}, {"new", "-o", a}).status, 0);
  const std::string write = "'" ZU10_PROGRAM "' --link sim write '" + a + "'";
  const std::string typescript = temp.Path("typescript");
  std::string line = "env -u ZU10_LINK HOME='" + temp.Path("home") + "' script -qec \"" + write +
                     "\" '" + typescript + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
  const std::string seen = ReadWholeFile(typescript);
  EXPECT_NE(seen.find("\rzu10: writing ["), std::string::npos) << seen;
  EXPECT_NE(seen.find("] 100%"), std::string::npos);

  CliResult piped = Program({{"ZU10_LINK", "sim"}}, {"write", a});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err.find("writing"), std::string::npos) << piped.err;
  CliResult plain = Program({{"ZU10_LINK", "sim"}}, {"--progress=plain", "write", a});
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.err.find("zu10: writing 0%\nzu10: writing 10%\n"), std::string::npos)
      << plain.err;
  EXPECT_NE(plain.err.find("zu10: verifying 100%\n"), std::string::npos);
  CliResult quiet = Program({{"ZU10_LINK", "sim"}}, {"--quiet", "--progress=plain", "write", a});
  EXPECT_EQ(quiet.err.find('%'), std::string::npos) << quiet.err;
}

// A report that cannot be written on a full file system says why, in the
// system's own words, and leaves nothing behind. The file system is a small
// one of its own (a tmpfs in a mount namespace of the run's own, where user
// namespaces are allowed), filled up; else the run may write no byte to any
// file (a file size limit of 0), which the system refuses as a full disk.
TEST_F(CliProgram, ReportOnAFullFileSystemSaysWhy) {
  namespace fs = std::filesystem;
  std::string a = temp.Path("a.VI10");
  ASSERT_EQ(Program({}, {"new", "-o", a}).status, 0);
  const std::string full = temp.Path("full"), report = temp.Path("full/r.txt");
  fs::create_directories(full);
  const std::string script = temp.Path("full.sh");
  {
    std::ofstream(script) << "mount -t tmpfs -o size=16k zu10full \"$1\" || exit 125\n"
                             "cat /dev/zero >\"$1/fill\" 2>/dev/null\n"
                             "folder=$1 listing=$2\nshift 2\n\"$@\"\nstatus=$?\n"
                             "ls -A \"$folder\" >\"$listing\"\nexit $status\n";
  }
  const std::string listing = temp.Path("listing");
  const std::string zu10 = "env -u ZU10_LINK HOME='" + temp.Path("home") +
                           "' '" ZU10_PROGRAM "' report '" + a + "' -o '" + report + "'";
  // Runs a command line; answers its exit status and what it printed.
  auto run = [](const std::string& line, std::string& said) {
    said.clear();
    FILE* pipe = ::popen((line + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
    const int raw = ::pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  std::string said;
  int status =
      run("unshare -Urm sh '" + script + "' '" + full + "' '" + listing + "' " + zu10, said);
  int reason = ENOSPC;
  if (status == 125 || status == 127 || said.find("unshare") != std::string::npos) {
    // No mount namespace here: no file may grow at all.
    reason = EFBIG;
    status = run("sh -c 'ulimit -f 0 && trap \"\" XFSZ && exec \"$0\" \"$@\"' " + zu10, said);
  }
  EXPECT_EQ(status, 1) << said;
  EXPECT_EQ(said, "zu10: " + report + ": writing failed (" +
                      std::generic_category().message(reason) + ")\n");
  // Neither the report nor a temporary file of it stays in the folder.
  if (reason == ENOSPC) {
    EXPECT_EQ(ReadWholeFile(listing), "fill\n");
  } else {
    for (const auto& entry : fs::directory_iterator(full)) ADD_FAILURE() << entry.path();
  }
}

#endif

}  // namespace
}  // namespace zu10::test
