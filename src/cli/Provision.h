// zu10 provision: configures every connected unit of a template's model, in
// parallel, each unit on its own chip and thread; zu10 history reads what it
// recorded.
#pragma once

#include <string>

#include "cli/Commands.h"

namespace zu10::cli {

struct ProvisionOptions {
  std::string templateFile;
  int jobs = 0;  // units served at once; 0: every unit that is connected
  bool watch = false;
  std::string backups;  // folder of the backups; "" the per-user data folder's
  std::string values;   // the per-unit values table; "" none
  bool ifDifferent = false;
  std::string record;  // "" the default record
  // How often --watch looks for units that came or went.
  int pollMs = 250;
};

int Provision(Context& c, const ProvisionOptions& options);

struct HistoryOptions {
  std::string record;  // "" the default record
  std::string serial;  // only this unit
  std::string since;   // only lines from this UTC time on ("2026-12-14" or "2026-12-14T04:30:00Z")
  bool json = false;
  bool csv = false;
};

int History(Context& c, const HistoryOptions& options);

// Why a --since time is not understood; "" when it is.
std::string SinceError(const std::string& since);

}  // namespace zu10::cli
