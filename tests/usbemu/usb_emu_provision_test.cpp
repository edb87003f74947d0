// zu10 provision over a bench of emulated FT232R chips reached through
// libftdi1 and the stand-in libusb: units plugged in later, held, locked, of
// the other model, missing from the values table and unplugged during the
// write, each served on its own chip; a run killed during its writes; and
// units reached through the stand-in D2XX library, served side by side.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "files/ConfigFile.h"
#include "files/Ini.h"
#include "files/Sha256.h"
#include "files/TextFile.h"
#include "sim/SimUnit.h"

namespace zu10::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class UsbEmuProvision : public ::testing::Test {
 protected:
  // The environment of a run over the chips through the ftdi link.
  std::string Environment(const std::string& chips) {
    fs::create_directories(temp.Path("empty"));
    return "env -u ZU10_LINK -u ZU10_SIM_STATE -u ZU10_USB_EMU_UNPLUG_AFTER -u ZU10_USB_EMU_LOCKS "
           "-u ZU10_D2XX_LIBRARY HOME='" +
           temp.Path("home") + "' ZU10_TTY_ROOT='" + temp.Path("empty") + "' ZU10_USB_EMU='" +
           chips + "' LD_PRELOAD='" ZU10_USB_EMU_LIBRARY "' ZU10_LINK=ftdi ";
  }

  // Starts zu10 in the background; answers its process id.
  pid_t Start(const std::string& environment, const std::string& args) {
    const std::string command = "exec " + environment + "'" ZU10_PROGRAM "' " + args + " >'" +
                                temp.Path("stdout") + "' 2>'" + temp.Path("stderr") + "'";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  }

  // Whole lines of the record so far.
  size_t RecordLines(const std::string& record) {
    const std::string text = fs::exists(record) ? ReadWholeFile(record) : std::string();
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  // Waits until the record holds count lines or the program ends; a run that
  // hangs fails the test instead of blocking the suite.
  bool AwaitRecord(pid_t pid, const std::string& record, size_t count) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (RecordLines(record) < count) {
      int raw = 0;
      if (::waitpid(pid, &raw, WNOHANG) == pid) return false;
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  // A unit's memories as a state file: the factory contents with a mark of
  // its own in both memories, so that each backup can be told apart.
  SimUnit MarkedUnit(const std::string& state, int mark, SimModel model = SimModel::VI10) {
    SimConfig config;
    config.model = model;
    SimUnit unit(config);
    unit.store[40] = static_cast<uint8_t>(mark);
    unit.store[3000] = static_cast<uint8_t>(mark);
    EXPECT_TRUE(unit.SaveMemories(state));
    return unit;
  }

  std::string NewFile(const std::string& name) {
    const std::string path = temp.Path(name);
    const std::string command = "env -u ZU10_LINK HOME='" + temp.Path("home") +
                                "' '" ZU10_PROGRAM "' new -o '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return path;
  }

  TempDir temp;
};

TEST_F(UsbEmuProvision, BenchOfEightUnitsEachRecordedWithItsOutcome) {
  const std::string templ = NewFile("site.VI10");
  const std::string record = temp.Path("record.jsonl"), backups = temp.Path("backups");
  // Each unit's state file, and what the run must make of it.
  const struct {
    const char* serial;
    std::string options;
    const char* outcome;
    bool read;  // read for its backup
  } units[] = {
      {"P1", "", "done", true},
      {"P2", ",plug-after=1500", "done", true},
      {"P3", ",plug-after=2500", "done", true},
      {"P4", ",held", "held", false},
      {"P5", ",locked", "write_locked", true},
      {"P6", ",model=LC5", "other_model", false},
      {"P7", "", "not_in_values", false},
      // Identification, the read and 2000 bytes of the write: cut in the store block.
      {"P8", ",unplug-after-bytes=7000", "partly_written", true},
  };
  std::string chips;
  std::map<std::string, SimUnit> held;
  int mark = 1;
  for (const auto& u : units) {
    const std::string state = temp.Path(std::string(u.serial) + ".state");
    held.emplace(u.serial, MarkedUnit(state, mark++,
                                      u.options.find("LC5") != std::string::npos ? SimModel::LC5
                                                                                 : SimModel::VI10));
    if (!chips.empty()) chips += ';';
    chips += std::string("serial=") + u.serial + ",state=" + state + u.options;
  }
  const std::string values = temp.Path("units.csv");
  std::ofstream(values) << "serial,txtSrvRIC,chkInSrvEnable\n"
                           "P1,1000001,1\nP2,1000002,1\nP3,1000003,1\nP4,1000004,1\n"
                           "P5,1000005,1\nP6,1000006,1\nP8,1000008,1\n";

  const pid_t pid =
      Start(Environment(chips), "provision --watch --record '" + record + "' --backups '" +
                                    backups + "' --values '" + values + "' '" + templ + "'");
  const bool recorded = AwaitRecord(pid, record, std::size(units));
  ::kill(pid, SIGINT);
  const int status = Wait(pid);
  const std::string out = ReadWholeFile(temp.Path("stdout"));
  const std::string err = ReadWholeFile(temp.Path("stderr"));
  ASSERT_TRUE(recorded) << out << err;
  EXPECT_EQ(status, 5) << "a unit is partly written\n" << out << err;

  std::map<std::string, Json> lines;
  std::istringstream text(ReadWholeFile(record));
  for (std::string line; std::getline(text, line);) {
    Json entry = Json::parse(line);
    EXPECT_FALSE(lines.count(entry["serial"])) << "served twice: " << line;
    lines[entry["serial"]] = entry;
  }
  ASSERT_EQ(lines.size(), std::size(units)) << ReadWholeFile(record);
  const std::string templateSha = Sha256Hex(ReadWholeFile(templ));
  for (const auto& u : units) {
    SCOPED_TRACE(u.serial);
    const Json& e = lines[u.serial];
    EXPECT_EQ(e["outcome"], u.outcome) << e.dump();
    EXPECT_EQ(e["template_sha256"], templateSha);
    EXPECT_EQ(e["link"], std::string("ftdi:serial=") + u.serial);
    EXPECT_TRUE(e["seconds"].is_number());
    EXPECT_EQ(e["time"].get<std::string>().size(), 20u) << e["time"];
    // The summary names every unit that is not done.
    const bool named = out.find(std::string("  ") + u.serial + " ") != std::string::npos;
    EXPECT_EQ(named, std::string(u.outcome) != "done") << out;
    // The backup holds what the unit held, byte for byte.
    std::vector<fs::path> found;
    if (fs::exists(backups))
      for (const auto& f : fs::directory_iterator(backups))
        if (f.path().filename().string().rfind(std::string(u.serial) + "-", 0) == 0)
          found.push_back(f.path());
    ASSERT_EQ(found.size(), u.read ? 1u : 0u);
    if (!u.read) {
      EXPECT_TRUE(e["backup_sha256"].is_null());
      continue;
    }
    const ConfigContent backup = ReadConfiguration(IniFile::Load(found[0].string()));
    const SimUnit& unit = held.at(u.serial);
    EXPECT_TRUE(std::equal(unit.store.begin(), unit.store.begin() + 3840, backup.store.begin()));
    EXPECT_TRUE(std::equal(unit.eeprom.begin(), unit.eeprom.begin() + 448, backup.eeprom.begin()));
    EXPECT_EQ(e["backup_sha256"], Sha256Hex(ReadWholeFile(found[0].string())));
    if (std::string(u.outcome) == "done") {
      EXPECT_EQ(e["model"], "VI10");
      EXPECT_EQ(e["identification"].size(), 3u);
      EXPECT_FALSE(e["written_sha256"].is_null());
      EXPECT_NE(e["written_sha256"], templateSha) << "each unit gets its own values";
      EXPECT_NE(std::find(e["changes"].begin(), e["changes"].end(), "txtSrvRIC"),
                e["changes"].end())
          << e["changes"].dump();
    } else {
      EXPECT_TRUE(e["written_sha256"].is_null());
    }
  }
}

// A run killed during its writes leaves a record that every reader takes:
// each line whole, and zu10 history reads it without a warning.
TEST_F(UsbEmuProvision, KilledDuringWritesLeavesAReadableRecord) {
  const std::string templ = NewFile("site.VI10");
  const std::string record = temp.Path("record.jsonl");
  // The first unit is done at once; the others take their time to store each packet.
  const std::string chips =
      "serial=K1;serial=K2,packet-ms=200;serial=K3,packet-ms=200;serial=K4,packet-ms=200";
  const pid_t pid = Start(Environment(chips), "provision --record '" + record + "' --backups '" +
                                                  temp.Path("backups") + "' '" + templ + "'");
  const bool recorded = AwaitRecord(pid, record, 1);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(Wait(pid), -SIGKILL);
  ASSERT_TRUE(recorded) << ReadWholeFile(temp.Path("stderr"));
  const std::string text = ReadWholeFile(record);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(Json::accept(line)) << line;

  const std::string command = "env HOME='" + temp.Path("home") +
                              "' '" ZU10_PROGRAM "' history --json --record '" + record + "' >'" +
                              temp.Path("history") + "' 2>'" + temp.Path("history.err") + "'";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_EQ(ReadWholeFile(temp.Path("history.err")), "");
  EXPECT_EQ(Json::parse(ReadWholeFile(temp.Path("history"))).size(), RecordLines(record));
}

// Units reached through the D2XX library are served side by side: while a
// read waits for one unit, the calls for the other go on. The library's own
// trace gives the order of its calls; each unit has a write for the other
// made while one of its own reads waited.
TEST_F(UsbEmuProvision, UnitsOverD2xxAreServedInParallel) {
  const std::string templ = NewFile("site.VI10");
  const std::string record = temp.Path("record.jsonl"), trace = temp.Path("d2xx.trace");
  fs::create_directories(temp.Path("empty"));
  const std::string environment =
      "env -u ZU10_LINK -u ZU10_SIM_STATE -u ZU10_USB_EMU_UNPLUG_AFTER -u ZU10_USB_EMU_LOCKS "
      "-u LD_PRELOAD HOME='" +
      temp.Path("home") + "' ZU10_TTY_ROOT='" + temp.Path("empty") +
      "' ZU10_USB_EMU='serial=D1;serial=D2' ZU10_D2XX_LIBRARY='" ZU10_D2XX_STANDIN
      "' ZU10_D2XX_TRACE='" +
      trace + "' ZU10_LINK=d2xx ";
  const pid_t pid = Start(environment, "provision --record '" + record + "' --backups '" +
                                           temp.Path("backups") + "' '" + templ + "'");
  EXPECT_EQ(Wait(pid), 0) << ReadWholeFile(temp.Path("stdout"))
                          << ReadWholeFile(temp.Path("stderr"));
  std::istringstream entries(ReadWholeFile(record));
  size_t done = 0;
  for (std::string line; std::getline(entries, line);)
    done += Json::parse(line)["outcome"] == "done" ? 1 : 0;
  EXPECT_EQ(done, 2u) << ReadWholeFile(record);

  std::map<std::string, bool> reading;     // a read of the unit is under way
  std::map<std::string, bool> overlapped;  // the other unit was written to meanwhile
  std::map<std::string, size_t> writes;
  std::istringstream calls(ReadWholeFile(trace));
  for (std::string serial, call; calls >> serial >> call;) {
    if (call == "read") reading[serial] = true;
    if (call == "read-end") reading[serial] = false;
    if (call != "write") continue;
    ++writes[serial];
    for (const auto& [other, waiting] : reading)
      if (other != serial && waiting) overlapped[other] = true;
  }
  // Both units were written to through the library, each while the other waited.
  EXPECT_GT(writes["D1"], 0u);
  EXPECT_GT(writes["D2"], 0u);
  EXPECT_TRUE(overlapped["D1"]);
  EXPECT_TRUE(overlapped["D2"]);
}

}  // namespace
}  // namespace zu10::test
