// The command line tool `zu10`: unit and file commands over the same core as
// the window, with exit statuses that scripts can trust.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "link/LinkTable.h"
#include "ports/Clock.h"

namespace zu10::cli {

// What a run's exit status says. diff answers 0 when the files hold the
// same configuration and 1 when they differ.
enum ExitStatus {
  kSuccess = 0,        // done: what was asked for exists complete
  kFailure = 1,        // failed
  kUsage = 2,          // usage error
  kDifferent = 3,      // verification found a difference
  kNoUnit = 4,         // no unit found, or the unit did not answer
  kPartlyWritten = 5,  // the unit now holds an incomplete configuration
};

// The outside world of one run.
struct Environment {
  std::ostream& out;
  std::ostream& err;
  Clock& clock;
  // Makes the device that a link setting names.
  std::function<std::unique_ptr<FtDevice>(const std::string&)> makeDevice;
  // The link setting of ZU10_LINK (AutoLinkSetting() when unset); --link wins over it.
  std::string linkFromEnvironment = AutoLinkSetting();
  // The error reporter's log file; empty for none.
  std::string logPath;
  // Standard input, for inputs named "-"; null: it is closed.
  std::istream* in = nullptr;
  // Standard error is a terminal: transfers show a progress bar there.
  bool errIsTerminal = false;
};

// Runs one command line (args without the program name).
int Run(const std::vector<std::string>& args, Environment& env);

// Why --link or ZU10_LINK cannot take spec; empty when it can.
std::string LinkSpecError(const std::string& spec);

}  // namespace zu10::cli
