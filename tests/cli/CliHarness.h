// Runs zu10 command lines in process. Every "sim" link reaches the simulated
// unit that the test holds, so one unit keeps its memories across commands and
// the test can look at them; other links get the ordinary backends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "cli/Session.h"
#include "cli/Zu10.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "files/TextFile.h"
#include "link/LinkTable.h"
#include "sim/SimDevice.h"

namespace zu10::test {

// Lends a device that the test owns to a window, which owns the lender.
class LentDevice : public FtDevice {
 public:
  explicit LentDevice(FtDevice& device) : d_(device) {}
  FT_STATUS OpenEx(const std::string& s, uint32_t f) override { return d_.OpenEx(s, f); }
  FT_STATUS SetBaudRate(uint32_t b) override { return d_.SetBaudRate(b); }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return d_.SetDataCharacteristics(w, s, p);
  }
  FT_STATUS SetFlowControl(uint16_t f, uint8_t a, uint8_t b) override {
    return d_.SetFlowControl(f, a, b);
  }
  FT_STATUS SetTimeouts(uint32_t r, uint32_t w) override { return d_.SetTimeouts(r, w); }
  FT_STATUS SetChars(uint8_t a, uint8_t b, uint8_t c, uint8_t e) override {
    return d_.SetChars(a, b, c, e);
  }
  FT_STATUS Write(const void* b, uint32_t n, uint32_t* w) override { return d_.Write(b, n, w); }
  FT_STATUS Read(void* b, uint32_t n, uint32_t* r) override { return d_.Read(b, n, r); }
  FT_STATUS Close() override { return d_.Close(); }
  uint64_t NowMs() override { return d_.NowMs(); }

 private:
  FtDevice& d_;
};

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Simulated unit settings for a model and layout, unpaced.
inline SimConfig Unit(SimModel model, bool oldLayout = false) {
  SimConfig c;
  c.model = model;
  c.oldLayout = oldLayout;
  c.baud = 0;
  return c;
}

class CliTest : public ::testing::Test {
 protected:
  // Runs one command line; linkFromEnvironment plays ZU10_LINK.
  CliResult Run(const std::vector<std::string>& args,
                const std::string& linkFromEnvironment = "sim") {
    std::ostringstream out, err;
    std::istringstream in(input);
    cli::Environment env{out,
                         err,
                         clock,
                         [this](const std::string& spec) -> std::unique_ptr<FtDevice> {
                           links.push_back(spec);
                           if (spec.rfind("sim", 0) == 0)
                             return std::make_unique<LentDevice>(*unit);
                           return MakeDevice(spec);
                         },
                         linkFromEnvironment,
                         log,
                         &in};
    int status = cli::Run(args, env);
    return {status, out.str(), err.str()};
  }

  // A fresh simulated unit behind every "sim" link from now on.
  SimDevice& Plug(SimConfig config) {
    unit = std::make_unique<SimDevice>(config);
    return *unit;
  }

  // The images a configuration file holds.
  static ConfigContent Content(const std::string& path) {
    return ReadConfiguration(IniFile::Load(path));
  }

  // Saves a configuration file of the defaults (new), changed by edit when
  // given, as an engineer would change and save it in the window.
  std::string Config(const std::string& name, const std::function<void(frmMain&)>& edit = {},
                     const std::vector<std::string>& newOptions = {}) {
    std::string path = temp.Path(name);
    std::vector<std::string> args = {"new", "-o", path};
    args.insert(args.end(), newOptions.begin(), newOptions.end());
    CliResult made = Run(args);
    EXPECT_EQ(made.status, 0) << made.err;
    if (!edit) return path;
    std::ostringstream err;
    cli::CliDialogs dialogs(err);
    GlobalErrorHandlerCreate(&dialogs, &clock, "");
    {
      cli::Session s(dialogs, clock, MakeDevice("none"), err);
      EXPECT_TRUE(s.Open(path)) << err.str();
      edit(s.form());
      EXPECT_TRUE(s.SaveAs(path)) << err.str();
    }
    GlobalErrorHandlerDestroy();
    return path;
  }

  FixedClock clock;
  TempDir temp;
  std::string input;  // standard input of the next runs
  std::string log;    // the log file of the next runs; empty for none
  std::unique_ptr<SimDevice> unit = std::make_unique<SimDevice>(Unit(SimModel::VI10));
  std::vector<std::string> links;  // every link setting asked for
};

}  // namespace zu10::test
