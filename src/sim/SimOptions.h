// The simulated unit's settings as text: "key" or "key=value" items, as given
// after "sim:" in a link setting (comma-separated) or as options of the
// pseudo-terminal server. Keys: model=LC5|VI10, layout=old|current, locked,
// baud=N, packet-ms=MS, bad-check=main|store|persistent, stop-after=N,
// refuse-packet=N, refuse-write, no-probe-answer, no-version, foreign-id,
// noise=HEX, babble, state=PATH.
#pragma once

#include <string>
#include <vector>

#include "sim/SimUnit.h"

namespace zu10 {

struct SimOptions {
  SimConfig config;
  std::string statePath;  // memories kept in this file between runs ("" for none)
};

// Applies one item; false (with a message in error) when it is not understood.
bool ApplySimOption(SimOptions& options, const std::string& item, std::string& error);
// Applies a comma-separated list of items.
bool ParseSimOptions(const std::string& list, SimOptions& options, std::string& error);
// The keys, each with a one-line description, for help texts.
std::vector<std::pair<std::string, std::string>> SimOptionHelp();

}  // namespace zu10
