// Ctrl-C and SIGTERM during a transfer. The first signal only raises a flag
// (a second one ends the program as usual); the unit's link then finishes
// the exchange under way and refuses the next: a write stops after the
// packet being sent has been acknowledged, a read or verify stops at once.
#pragma once

#include <memory>

#include "link/FtDevice.h"

namespace zu10::cli {

// Catches the user's stop requests (Ctrl-C, SIGTERM) while it lives; puts back
// what they did before.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

// True once a signal came during this run.
bool Interrupted();
// What the signal handler does (tests call it too).
void Interrupt();
void ClearInterrupt();

// The unit's device, stopping as told above once interrupted.
std::unique_ptr<FtDevice> Interruptible(std::unique_ptr<FtDevice> device);

}  // namespace zu10::cli
