// The rules that turn what the link found into what a command came to,
// written once for the window and the command line: the names of the
// transfer's blocks, when a failed write has left the unit partly written,
// and the outcome of each link result.
#pragma once

#include "link/UnitProtocol.h"
#include "services/CommandOutcome.h"

namespace zu10 {

// A block of a transfer by each name it goes by.
struct BlockNames {
  const char* message;  // in the window's messages: "EEprom", "Serial EEprom", ...
  const char* words;    // in the command line's sentences: "EEprom", "message store", ...
  const char* key;      // in JSON output: "EEprom", "SerialEEprom", "persistent"
};
const BlockNames& NamesOf(UnitBlock block);

// A write that failed in any way but the unit's refusal of the write command
// itself: the unit may have begun to store the new configuration and hold
// neither the old one nor the new.
bool PartlyWritten(const LinkOutcome& link);

// What a link outcome means for a command: done, or failed with the kind
// (Refused becomes PartlyWritten when PartlyWritten holds) and a short text.
CommandOutcome OutcomeOf(const LinkOutcome& link);

}  // namespace zu10
