// What zu10 writes and where: -o checked before anything is read or sent,
// --force, standard input and output, models from file names.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CliHarness.h"

namespace zu10::test {
namespace {

class CliOutput : public CliTest {
 protected:
  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(NativePath(path), std::ios::binary) << bytes;
  }
};

// A FIFO, a device or a folder, an existing file, a file that is not a
// configuration, or the input itself: refused with one message before any
// link is opened or file is read, and nothing changes.
TEST_F(CliOutput, OutputIsCheckedBeforeAnythingIsReadOrSent) {
  const std::string site = Config("site.VI10");
  const std::string fifo = temp.Path("fifo.VI10"), folder = temp.Path("dir.VI10");
  const std::string junk = temp.Path("junk.VI10"), kept = temp.Path("kept.VI10");
#ifndef _WIN32
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = "/dev/null";
#else
  const std::string device = "NUL";
#endif
  std::filesystem::create_directory(folder);
  Write(junk, std::string(20000, 'x'));
  Write(kept, ReadWholeFile(site));
  struct Case {
    std::string out;
    bool force;
    std::string message;
  };
  std::vector<Case> cases = {
      {device, true, device + ": not an ordinary file"},
      {folder, true, folder + ": is a folder, not an ordinary file"},
      {junk, false, junk + ": already exists (--force replaces it)"},
      {junk, true, junk + ": not a configuration file; it is left as it is"},
      {kept, false, kept + ": already exists (--force replaces it)"},
      {temp.Path("none/x.VI10"), false, temp.Path("none/x.VI10") + ": No such file or directory"},
  };
#ifndef _WIN32
  cases.push_back({fifo, false, fifo + ": not an ordinary file"});
  cases.push_back({fifo, true, fifo + ": not an ordinary file"});
#endif
  for (const char* command : {"new", "read", "report"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {command};
      if (std::string(command) == "report") args.push_back(site);
      args.insert(args.end(), {"-o", c.out});
      if (c.force) args.push_back("--force");
      links.clear();
      CliResult r = Run(args);
      if (std::string(command) == "report" && c.out == junk && c.force) {
        EXPECT_EQ(r.status, 0) << r.err;  // a report replaces any ordinary file but a configuration
        Write(junk, std::string(20000, 'x'));
        continue;
      }
      EXPECT_EQ(r.status, 1) << command << " " << c.out;
      EXPECT_EQ(r.err, "zu10: " + c.message + "\n") << command;
      EXPECT_TRUE(links.empty()) << command;
    }
  }
  EXPECT_TRUE(unit->unit().received.empty());
  EXPECT_EQ(ReadWholeFile(junk), std::string(20000, 'x'));
  EXPECT_EQ(ReadWholeFile(kept), ReadWholeFile(site));
  CliResult same = Run({"report", site, "-o", site, "--force"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "zu10: " + site + ": the same file as the input " + site + "\n");
  EXPECT_EQ(ReadWholeFile(kept), ReadWholeFile(site));
}

// --force replaces a configuration file as the window's Save does: the
// other sections of the file stay.
TEST_F(CliOutput, ForceReplacesAConfigurationKeepingItsOtherSections) {
  const std::string path = Config("site.VI10", [](frmMain& f) { f.chkPocsInv.setValue(1); });
  Write(path, ReadWholeFile(path) + "[Site]\r\nName=North gate\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"new", "-o", path, "--force"}, {"read", "-o", path, "--force"}}) {
    CliResult r = Run(args);
    ASSERT_EQ(r.status, 0) << args[0] << r.err;
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("[Site]\r\nName=North gate\r\n"), std::string::npos) << args[0];
    EXPECT_EQ(nlohmann::json::parse(Run({"show", path, "--json"}).out)["settings"]["chkPocsInv"], 0);
  }
}

// "-" reads standard input and writes standard output, with the model from
// --model (standard input tells none).
TEST_F(CliOutput, DashIsStandardInputAndOutput) {
  CliResult made = Run({"new", "-o", "-", "--model", "LC5"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("[SerialEEprom]\r\nContents="), std::string::npos);
  input = made.out;
  CliResult shown = Run({"show", "-", "--json", "--model", "LC5"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out)["model"], "LC5");
  CliResult refused = Run({"write", "-"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "zu10: standard input: the name does not end in .LC5 or .VI10; say which model it "
            "holds with --model LC5 or --model VI10\n");
  EXPECT_TRUE(unit->unit().received.empty());
  Plug(Unit(SimModel::LC5));
  CliResult written = Run({"write", "-", "--model", "LC5"});
  EXPECT_EQ(written.status, 0) << written.err;
  CliResult read = Run({"read", "-o", "-"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("Version Line 0=Lumacor-5 Version 1.25\r\n"), std::string::npos);
}

// A name that tells no model (".txt", ".lc5") is refused where a file or the
// unit would be written, unless --model says which; show warns and goes on.
TEST_F(CliOutput, ModelsComeFromTheExtensionOrModel) {
  const std::string lower = temp.Path("site.lc5");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"new", "-o", lower}, {"read", "-o", lower}, {"write", lower}, {"verify", lower}}) {
    if (args[0] == "write" || args[0] == "verify") {
      ASSERT_EQ(Run({"new", "-o", lower, "--model", "LC5", "--force"}).status, 0);
    }
    links.clear();
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, "zu10: " + lower +
                         ": the name does not end in .LC5 or .VI10; say which model it holds with "
                         "--model LC5 or --model VI10\n")
        << args[0];
    EXPECT_TRUE(links.empty());
  }
  CliResult shown = Run({"show", lower, "--json"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "zu10: warning: " + lower +
                           ": the name does not end in .LC5 or .VI10; taken as a VI10 file\n");
  CliResult contradiction = Run({"new", "-o", temp.Path("x.VI10"), "--model", "LC5"});
  EXPECT_EQ(contradiction.status, 2);
}

}  // namespace
}  // namespace zu10::test
