// Housekeeping of the zu10 program: its log file follows the window's
// "LogFile" setting, a file command ignores the link setting, and the
// window's settings file is read as the window's settings store writes it.
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <filesystem>
#include <fstream>
#include <set>

#include "CliHarness.h"
#include "cli/WindowSettings.h"

namespace zu10::test {
namespace {

// Quoted values keep spaces and commas, unquoted ones are trimmed, "\\" becomes one backslash and
// \x escapes become UTF-8. A leading "@@" becomes "@", and @Invalid() or @ByteArray(...) give no
// value.
TEST(CliWindowSettings, ValuesAreReadAsTheSettingsStoreWritesThem) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/home/a/Ovix.dbg", "/home/a/Ovix.dbg"},
      {"  /tmp/x.dbg  ", "/tmp/x.dbg"},
      {"\"/tmp/a, b.dbg\"", "/tmp/a, b.dbg"},
      {"\" lead\"", " lead"},
      {"C:\\\\logs\\\\z.dbg", "C:\\logs\\z.dbg"},
      {"/tmp/caf\\xe9.dbg", "/tmp/caf\xC3\xA9.dbg"},
      {"/tmp/caf\xC3\xA9.dbg", "/tmp/caf\xC3\xA9.dbg"},
      {"@@at", "@at"},
      {"", ""},
      {"@Invalid()", std::nullopt},
      {"@ByteArray(abc)", std::nullopt},
  };
  for (const auto& [raw, value] : cases) EXPECT_EQ(cli::UnescapeSettingValue(raw), value) << raw;

  TempDir temp;
  const std::string path = temp.Path("ZU10-Zez.conf");
  // Only the [Settings] group is read, so the LogFile in [General] must be ignored. Path holds no
  // value, so its default comes back.
  std::ofstream(path) << "[General]\nLogFile=/wrong\n\n[Settings]\nMainLeft=300\n"
                         "LogFile=\"/tmp/z u.dbg\"\nPath=@Invalid()\n";
  cli::WindowSettings settings(path);
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "LogFile", "d"), "/tmp/z u.dbg");
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "MainLeft", "d"), "300");
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "Path", "d"), "d");
  // A missing key, or a file that does not exist, gives the caller's default.
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "FileName", "d"), "d");
  EXPECT_EQ(cli::WindowSettings(temp.Path("none.conf")).GetSetting("a", "Settings", "LogFile", "d"),
            "d");
}

#ifndef _WIN32  // through a POSIX shell; the window's settings file is a POSIX one
// Runs the built program through std::system and a POSIX shell, with a home folder inside the
// test's folder.
class CliHousekeeping : public ::testing::Test {
 protected:
  // Runs the program in the folder work with HOME in the test's folder.
  int Program(const std::string& environment, const std::string& args) {
    // env -u drops ZU10_LINK and the XDG folders, so settings and the default log can only be
    // found under the test's HOME. Standard output is thrown away and standard error goes to the
    // file err.
    std::string command = "cd '" + temp.Path("work") + "' && env -u ZU10_LINK -u XDG_DATA_HOME " +
                          "-u XDG_CONFIG_HOME HOME='" + temp.Path("home") + "' " + environment +
                          " '" ZU10_PROGRAM "' " + args + " >/dev/null 2>'" + temp.Path("err") +
                          "'";
    // std::system returns a wait status. A program that did not exit normally gives -1.
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Writes the window's settings file where the program looks for it under HOME.
  void Settings(const std::string& lines) {
    std::filesystem::create_directories(temp.Path("home/.config/ZU10-Zez"));
    std::ofstream(temp.Path("home/.config/ZU10-Zez/ZU10-Zez.conf")) << "[Settings]\n" << lines;
  }
  TempDir temp;
};

TEST_F(CliHousekeeping, LogFileFollowsTheWindowsSetting) {
  std::filesystem::create_directories(temp.Path("work"));
  // Without a setting the log goes to the user's data folder under HOME.
  const std::string dflt = temp.Path("home/.local/share/ZU10-Zez/Ovix.dbg");
  const std::string chosen = temp.Path("chosen.dbg");
  ASSERT_EQ(Program("", "new -o a.VI10"), 0) << ReadWholeFile(temp.Path("err"));
  EXPECT_NE(ReadWholeFile(dflt).find("+++ Program started"), std::string::npos);
  // The default log is removed so the next run can show it is not written again.
  std::filesystem::remove(dflt);

  Settings("LogFile=" + chosen + "\n");
  ASSERT_EQ(Program("", "new -o b.VI10"), 0);
  EXPECT_NE(ReadWholeFile(chosen).find("+++ Program started"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dflt));

  // An empty LogFile turns logging off, so neither file appears.
  Settings("LogFile=\n");  // an empty setting: no log at all
  std::filesystem::remove(chosen);
  ASSERT_EQ(Program("", "new -o c.VI10"), 0);
  EXPECT_FALSE(std::filesystem::exists(dflt));
  EXPECT_FALSE(std::filesystem::exists(chosen));

  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(temp.Path("work")))
    names.insert(e.path().filename().string());
  // The working folder holds only the three new files, never a log.
  EXPECT_EQ(names, (std::set<std::string>{"a.VI10", "b.VI10", "c.VI10"}));  // no log here
}

TEST_F(CliHousekeeping, SimulatedUnitTellsWhenItsStateFileCannotBeWritten) {
  std::filesystem::create_directories(temp.Path("work"));
  // The folder named here is never created, so saving the state file must fail.
  const std::string state = temp.Path("missing/unit.state");
  // The exit status is not checked, only the two error lines in their order.
  Program("ZU10_LINK=sim ZU10_SIM_STATE='" + state + "'", "info");
  EXPECT_EQ(ReadWholeFile(temp.Path("err")),
            "zu10: simulated unit: cannot save its memories to " + state +
                ": No such file or directory\nzu10: unit: simulated unit\n");
}

#endif

class CliLinkSetting : public CliTest {};

// ZU10_LINK matters only to the commands that use a unit.
TEST_F(CliLinkSetting, FileCommandsRunWhateverTheLinkSettingHolds) {
  std::string file = Config("a.VI10");
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"show", file},
                                             {"report", file},
                                             {"diff", file, file},
                                             {"new", "-o", temp.Path("b.VI10")}}) {
    // File commands succeed even with the link setting "bogus".
    CliResult r = Run(args, "bogus");
    EXPECT_EQ(r.status, 0) << args[0] << r.err;
  }
  // info needs a unit, so the bogus link makes it fail with status 2.
  EXPECT_EQ(Run({"info"}, "bogus").status, 2);
}

}  // namespace
}  // namespace zu10::test
