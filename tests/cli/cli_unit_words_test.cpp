// What the unit commands say and how they end when a write or its check goes
// wrong part way, when a file does not fit, and what they tell scripts: the
// unit they used, one line per failure, JSON, the status.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "CliHarness.h"
#include "TestSupport.h"

namespace zu10::test {
namespace {

class CliUnitWords : public CliTest {
 protected:
  // Replaces every "{file}" in text with file.
  static std::string With(std::string text, const std::string& file) {
    for (auto at = text.find("{file}"); at != std::string::npos; at = text.find("{file}"))
      text.replace(at, 6, file);
    return text;
  }
};

const std::string kUnit = "zu10: unit: simulated unit\n";

// Only the unit's refusal of the write command proves that it took nothing:
// an acknowledgement that came too late, or a refused first packet, leaves
// the unit partly written (5), and the unit did store what it acknowledged late.
TEST_F(CliUnitWords, OnlyARefusedWriteCommandMeansNothingWasWritten) {
  struct Case {
    const char* name;
    std::function<void(SimConfig&)> fault;
    int status;
    std::string err;
    bool unitChanged;
  };
  const std::vector<Case> cases = {
      {"acknowledgement later than its wait", [](SimConfig& c) { c.packetWriteMs = 2500; }, 5,
       kUnit + "zu10: the unit on the link sim did not answer packet 1; it now holds an incomplete "
               "configuration: write it again\n",
       true},
      {"first packet refused", [](SimConfig& c) { c.faults.refusePacket = 1; }, 5,
       kUnit + "zu10: the unit on the link sim refused packet 1; it now holds an incomplete "
               "configuration: write it again\n",
       false},
      {"write command refused", [](SimConfig& c) { c.faults.refuseWrite = true; }, 1,
       kUnit + "zu10: the unit on the link sim refused the write command; nothing was written\n",
       false},
  };
  const std::string file = Config("site.VI10", [](frmMain& f) { f.txtSrvMsg.setText("Site 7"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config = Unit(SimModel::VI10);
    c.fault(config);
    SimDevice& sim = Plug(config);
    const auto before = sim.unit().eeprom;
    CliResult r = Run({"write", file});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(sim.unit().eeprom != before, c.unitChanged);
  }
}

// A configuration whose identification lines name the other model is not
// written into a unit because of its file name: nothing reaches the unit.
TEST_F(CliUnitWords, FileWhoseLinesNameTheOtherModelIsRefusedBeforeAnyTransfer) {
  Plug(Unit(SimModel::LC5));
  const std::string lc5 = temp.Path("unit.LC5");
  ASSERT_EQ(Run({"read", "-o", lc5}).status, 0);
  const std::string renamed = temp.Path("renamed.VI10");
  std::filesystem::copy_file(NativePath(lc5), NativePath(renamed));
  for (const char* command : {"write", "verify"}) {
    SCOPED_TRACE(command);
    SimDevice& sim = Plug(Unit(SimModel::VI10));
    CliResult r = Run({command, renamed});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zu10: " + renamed +
                         ": its identification lines name an LC5 but the name tells a VI10; "
                         "refused before any transfer\n");
    EXPECT_TRUE(sim.unit().received.empty());
  }
}

// A unit still waiting for the rest of a write that was cut off takes the
// presence probe for data; zu10 says so, waits until the unit gives the write
// up and asks again, and the write then goes through.
TEST_F(CliUnitWords, UnitInTheMiddleOfACutOffWriteIsWaitedFor) {
  const std::string file = Config("site.VI10", [](frmMain& f) { f.txtSrvMsg.setText("Site 7"); });
  for (const char* command : {"info", "write"}) {
    SCOPED_TRACE(command);
    SimDevice& sim = Plug(Unit(SimModel::VI10));
    // A write cut off after 100 bytes, a moment ago.
    sim.unit().Receive('!', sim.NowMs() * 1000);
    for (int i = 0; i < 100; ++i) sim.unit().Receive(0x5A, sim.NowMs() * 1000);
    sim.unit().DropOutput(sim.NowMs() * 1000);
    std::vector<std::string> args = {command};
    if (std::string(command) == "write") args.push_back(file);
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err.rfind(kUnit + "zu10: the unit on the link sim did not answer the presence probe; "
                            "waiting 3.5 s for it to give up an unfinished write, then asking "
                            "again\n",
                    0),
        0u)
        << r.err;
  }
}

// A write that the unit took whole but whose check then failed says that the
// unit was written; a check whose bytes all match but whose check value is
// wrong is a fault of the transfer (1), not a difference (3).
TEST_F(CliUnitWords, FailedCheckAfterAWholeWriteSaysTheUnitWasWritten) {
  struct Case {
    const char* name;
    const char* command;
    std::function<void(SimConfig&)> fault;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"write, unit stops during the check", "write",
       [](SimConfig& c) { c.faults.stopAfter = 100; }, 1,
       kUnit + "zu10: the unit on the link sim stopped answering in the EEprom block during the "
               "verification: the unit was written but not verified\n"},
      {"write, wrong check value", "write",
       [](SimConfig& c) { c.faults.badCheck = SimBlock::Store; }, 1,
       kUnit +
           "zu10: the unit on the link sim sent the message store block with a wrong check value "
           "during the verification: the unit was written but not verified\n"},
      {"verify, wrong check value", "verify",
       [](SimConfig& c) { c.faults.badCheck = SimBlock::Main; }, 1,
       kUnit + "zu10: the unit on the link sim sent the EEprom block with a wrong check value\n"},
  };
  const std::string file = Config("site.VI10", [](frmMain& f) { f.txtSrvMsg.setText("Site 7"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig config = Unit(SimModel::VI10);
    SimDevice& sim = Plug(config);
    if (std::string(c.command) == "verify") {
      ASSERT_EQ(Run({"write", file}).status, 0);
    }
    c.fault(sim.unit().config);
    CliResult r = Run({c.command, file});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// A simulated unit whose cable is pulled as the host asks it to identify itself.
class PulledAtIdentification : public SimDevice {
 public:
  using SimDevice::SimDevice;
  FT_STATUS Write(const void* b, uint32_t n, uint32_t* w) override {
    if (n > 0 && static_cast<const uint8_t*>(b)[0] == 'v') plugged = false;
    return SimDevice::Write(b, n, w);
  }
};

// A unit that only babbles, and a cable pulled during identification, are
// told as what they are.
TEST_F(CliUnitWords, BabblingUnitAndPulledCableAreToldAsSuch) {
  SimConfig babbling = Unit(SimModel::VI10);
  babbling.faults.babble = true;
  Plug(babbling);
  CliResult r = Run({"info"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, kUnit +
                       "zu10: the unit on the link sim sent other bytes but never the answer to "
                       "the presence probe\n");

  unit = std::make_unique<PulledAtIdentification>(Unit(SimModel::VI10));
  r = Run({"info"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "zu10: no unit found on the link sim\n");
}

// Every unit command names the unit it used; info tells its serial number
// and port; read, write and verify tell the same as JSON; a write that
// succeeded ends with a line saying so, also after a progress bar.
TEST_F(CliUnitWords, UnitCommandsNameTheUnitAndTellScriptsWhatTheyDid) {
  const std::string file = Config("site.VI10", [](frmMain& f) { f.txtSrvMsg.setText("Site 7"); });
  const std::string back = temp.Path("back.VI10");
  CliResult w = Run({"write", file});
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.err, kUnit + With("zu10: the unit on the link sim was written with {file} and "
                                "verified\n",
                                file));
  CliResult info = Run({"info"});
  EXPECT_EQ(info.err, kUnit);
  EXPECT_NE(info.out.find("\nserial: -\nport: simulated unit\n"), std::string::npos) << info.out;

  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, nlohmann::json>> fields;
  };
  const std::vector<Case> cases = {
      {{"info", "--json"}, {{"port", "simulated unit"}, {"serial", ""}, {"link", "sim"}}},
      {{"read", "-o", back, "--json"},
       {{"file", back}, {"port", "simulated unit"}, {"model", "VI10"}}},
      {{"write", file, "--json"},
       {{"file", file}, {"port", "simulated unit"}, {"written", true}, {"verified", true}}},
      {{"verify", file, "--json"}, {{"file", file}, {"port", "simulated unit"}, {"same", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    CliResult r = Run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    for (const auto& [key, value] : c.fields) EXPECT_EQ(json[key], value) << key;
  }
  EXPECT_EQ(Run({"read", "-o", "-", "--json"}).status, 2);
}

// A progress bar on a terminal is erased before the closing line; plain
// progress ends at 100%.
TEST_F(CliUnitWords, ProgressEndsWholeAndTheClosingLineStays) {
  const std::string file = Config("site.VI10");
  CliResult plain = Run({"--progress", "plain", "write", file});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.err.find("zu10: writing 100%\nzu10: verifying 0%"), std::string::npos)
      << plain.err;
  EXPECT_NE(plain.err.find("zu10: verifying 100%\nzu10: the unit on the link sim was written"),
            std::string::npos)
      << plain.err;
}

// Standard input: a closed one is told as closed, one larger than any
// configuration is refused while it is read, for a changes file as well, and
// nothing of it is put on disk while the unit is written.
TEST_F(CliUnitWords, StandardInputIsReadInMemoryWithinTheLimit) {
  const std::string file = Config("site.VI10");
  const std::string big(kLargestConfigurationFile + 1, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    bool closed;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"closed", {"write", "-", "--model", "VI10"}, "", true, "zu10: standard input: closed\n"},
      {"too large",
       {"write", "-", "--model", "VI10"},
       big,
       false,
       "zu10: standard input: too large for a configuration file\n"},
      {"changes too large",
       {"apply", file, "-"},
       big,
       false,
       "zu10: standard input: too large for a changes file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input = c.input;
    std::ostringstream out, err;
    std::istringstream in(input);
    cli::Environment env{out,
                         err,
                         clock,
                         [this](const std::string&) -> std::unique_ptr<FtDevice> {
                           return std::make_unique<LentDevice>(*unit);
                         },
                         "sim",
                         "",
                         c.closed ? nullptr : &in};
    EXPECT_EQ(cli::Run(c.args, env), 1);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_TRUE(unit->unit().received.empty());
  }
}

// A unit whose first write the test watches: how many entries the temporary
// folder holds while zu10 sends to the unit.
class WatchedSim : public SimDevice {
 public:
  WatchedSim(SimConfig config, std::filesystem::path folder)
      : SimDevice(std::move(config)), folder_(std::move(folder)) {}
  FT_STATUS Write(const void* b, uint32_t n, uint32_t* w) override {
    if (entries < 0)
      entries = static_cast<int>(std::distance(std::filesystem::directory_iterator(folder_), {}));
    return SimDevice::Write(b, n, w);
  }
  int entries = -1;

 private:
  std::filesystem::path folder_;
};

TEST_F(CliUnitWords, WriteFromStandardInputLeavesNothingOnDisk) {
  const std::string file = Config("site.VI10");
  input = ReadWholeFile(file);
  const std::filesystem::path folder = temp.dir() / "tmp";
  std::filesystem::create_directories(folder);
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  SetEnvironment("TMPDIR", folder.string().c_str());
  auto* watched = new WatchedSim(Unit(SimModel::VI10), folder);
  unit.reset(watched);
  CliResult r = Run({"write", "-", "--model", "VI10"});
  SetEnvironment("TMPDIR", before ? saved.c_str() : nullptr);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(watched->entries, 0);
}

// Standard output that counts the entries of a folder when the command first
// writes to it: what the run holds on disk while it is under way.
class WatchingOutput : public std::stringbuf {
 public:
  explicit WatchingOutput(std::filesystem::path folder) : folder_(std::move(folder)) {}
  int entries = -1;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Look();
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    Look();
    return std::stringbuf::overflow(c);
  }

 private:
  void Look() {
    if (entries < 0)
      entries = static_cast<int>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
  std::filesystem::path folder_;
};

// The file commands read standard input, and make a report for standard
// output, in memory: while they run nothing of either is on disk, so a run
// that is killed leaves nothing behind.
TEST_F(CliUnitWords, FileCommandsOnStandardInputLeaveNothingOnDisk) {
  const std::string file = Config("site.VI10");
  const std::string other = Config("other.VI10", [](frmMain& f) { f.txtSrvMsg.setText("Site 7"); });
  const std::filesystem::path folder = temp.dir() / "tmp";
  std::filesystem::create_directories(folder);
  // The temporary folder as each system finds it.
  const std::vector<const char*> names = {"TMPDIR", "TMP", "TEMP"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    SetEnvironment(name, folder.string().c_str());
  }
  const struct {
    std::vector<std::string> args;
    int status;
    const char* shows;  // a piece of what standard output shows
  } cases[] = {
      {{"show", "-"}, 0, "txtSrvMsg = "},
      {{"show", "--json", "-"}, 0, "\"txtSrvMsg\""},
      {{"report", "-"}, 0, "Configuration File:"},
      {{"report", "-", "-o", "-"}, 0, "Configuration File:"},
      {{"report", other}, 0, "Site 7"},
      {{"diff", other, "-"}, 1, "-txtSrvMsg = Site 7"},
      {{"new", "-o", "-"}, 0, "[EEprom]"},
      {{"new", "--model", "LC5", "-o", "-"}, 0, "[EEprom]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    std::istringstream in(ReadWholeFile(file));
    WatchingOutput watched(folder);
    std::ostream out(&watched);
    std::ostringstream err;
    cli::Environment env{
        out, err, clock, [](const std::string& spec) { return MakeDevice(spec); }, "none", "", &in};
    EXPECT_EQ(cli::Run(c.args, env), c.status) << err.str();
    EXPECT_EQ(watched.entries, 0);
    EXPECT_NE(watched.str().find(c.shows), std::string::npos) << watched.str();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  for (size_t i = 0; i < names.size(); ++i)
    SetEnvironment(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

// A new configuration on standard output is byte for byte the file that new
// writes under a name, for each model.
TEST_F(CliUnitWords, NewOnStandardOutputIsTheFileNewWrites) {
  for (const char* model : {"VI10", "LC5"}) {
    SCOPED_TRACE(model);
    const std::string path = temp.Path(std::string("written.") + model);
    ASSERT_EQ(Run({"new", "-o", path}).status, 0);
    const auto printed = Run({"new", "--model", model, "-o", "-"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, ReadWholeFile(path));
  }
}

// The window's Open takes no configuration file larger than zu10 takes.
TEST_F(CliUnitWords, WindowOpensNoFileLargerThanTheCommandLineTakes) {
  const std::string file = Config("site.VI10");
  const std::string large = temp.Path("large.VI10");
  {
    std::ofstream(NativePath(large), std::ios::binary)
        << ReadWholeFile(file) << "[Notes]\r\nText=" << std::string(kLargestConfigurationFile, 'x')
        << "\r\n";
  }
  std::ostringstream err;
  cli::CliDialogs dialogs(err);
  GlobalErrorHandlerCreate(&dialogs, &clock, "");
  {
    cli::Session s(dialogs, clock, MakeDevice("none"), err);
    EXPECT_FALSE(s.Open(large).done());
    EXPECT_TRUE(s.Open(file).done());
  }
  GlobalErrorHandlerDestroy();
  EXPECT_EQ(Run({"show", large}).status, 1);
}

}  // namespace
}  // namespace zu10::test
