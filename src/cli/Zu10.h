// The command line tool `zu10`: unit and file commands over the same core as
// the window. Exit status 0 on success, 1 when the unit or a file fails, 2 for
// a usage error.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/FtDevice.h"
#include "ports/Clock.h"

namespace zu10::cli {

enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

// The outside world of one run.
struct Environment {
  std::ostream& out;
  std::ostream& err;
  Clock& clock;
  // Makes the device that a link setting names.
  std::function<std::unique_ptr<FtDevice>(const std::string&)> makeDevice;
  // The link setting of ZU10_LINK ("auto" when unset); --link wins over it.
  std::string linkFromEnvironment = "auto";
  // The error reporter's log file; empty for none.
  std::string logPath;
};

// Runs one command line (args without the program name).
int Run(const std::vector<std::string>& args, Environment& env);

// Why --link or ZU10_LINK cannot take spec; empty when it can.
std::string LinkSpecError(const std::string& spec);

}  // namespace zu10::cli
