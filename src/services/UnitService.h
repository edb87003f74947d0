// The unit services: connecting to a unit (open, presence probe,
// identification), the transfers (read into scratch images, write with its
// acknowledgements, verify), tuning and reset. Each returns a typed result
// and knows no control, caption or dialog: the window model calls the steps
// and shows its messages between them; the command line calls the whole
// commands and says what happened in its own words. Progress goes to a
// callback.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "codec/Image.h"
#include "codec/UnitModels.h"
#include "link/FTDI.h"
#include "link/UnitProtocol.h"
#include "services/CommandOutcome.h"
#include "services/UnitOutcome.h"

namespace zu10 {

enum class TransferKind { Read, Write, Verify };
// What the window's busy label says during a transfer: "READING", "WRITING", "VERIFYING".
const char* BusyCaption(TransferKind kind);
// Progress of a whole transfer: which one, bytes handled so far of its total.
using TransferProgress = std::function<void(TransferKind kind, int count, int total)>;

// What identifying a unit found: the caller keeps it to talk to the unit again.
struct UnitIdentity {
  const UnitModel* model = nullptr;
  bool oldLayout = false;
  bool writeLocked = false;
  std::array<std::string, 3> lines;  // as received; empty when missing
};

// Connect: done, or failed with NoDevice, NoAnswer, BadIdentification or
// Error (an error was reported on the way).
struct ConnectResult {
  CommandOutcome outcome;
  Identification id;  // the lines as far as they came, also when failed
  UnitIdentity identity() const;
};

// A transfer of a unit that was connected: the link's own finding, and what
// it means (OutcomeOf). A unit that now identifies as another model or
// layout than at the connection fails with BadIdentification before any
// transfer.
struct TransferResult {
  CommandOutcome outcome;
  LinkOutcome link;
};

// A read: the unit's memories in scratch images (zeros where nothing came).
struct ReadResult : TransferResult {
  EEprom eeprom{};
  Store store{};
  std::array<std::string, 3> lines;  // the identification the read began with
};

class UnitService {
 public:
  explicit UnitService(FTDI& usb) : usb_(usb), protocol_(usb) {}

  // The per-user setting "WireTrace", as the caller read it; the environment's
  // ZU10_WIRE_TRACE=1 turns the wire trace on as well. Applied at each Open.
  bool wireTraceSetting = false;

  // ---- The steps: a caller opens the link, runs its exchanges, closes it.
  LinkOutcome Open();  // Done or NoDevice
  void Close();
  LinkOutcome Probe();        // Done or NoAnswer
  Identification Identify();  // see UnitProtocol::Identify; linesTimedOut tells the time-outs
  LinkOutcome Read(EEprom& eeprom, Store& store, bool oldLayout, const ProgressReport& progress);
  LinkOutcome Write(const EEprom& eeprom, const Store& store, bool oldLayout,
                    const ProgressReport& progress);
  LinkOutcome Verify(const EEprom& eeprom, const Store& store, bool oldLayout,
                     const ProgressReport& progress);
  // Sends a tuning command (0 normal operation, 1 to 5 the test modulations)
  // on the open link. Done when the chip took the byte; NoDevice when the
  // link is not open or the chip refused it (the unit is gone).
  LinkOutcome Tune(int index);
  void Reset();
  // Lets the unit go: opens the link (an exchange that holds it keeps it),
  // ends a test modulation that is on ("0"), resets the unit ("R") and
  // closes the link. The transmitter is never left keyed by a program that
  // lets go of it.
  void Release(bool testModulationOn);

  // ---- Whole commands, each opening and closing the link itself.
  // Open, probe and identify; a unit that does not answer or identify is
  // let go (Release). quietMs: first send nothing for so long (a unit that
  // took the last probe for a byte of a cut-off write gives that write up).
  ConnectResult Connect(int quietMs = 0);
  // Opens, identifies the unit again (it must be the connected model and
  // layout), runs the transfer and closes.
  ReadResult ReadUnit(const UnitIdentity& connected, const TransferProgress& progress);
  TransferResult WriteUnit(const UnitIdentity& connected, const EEprom& eeprom, const Store& store,
                           const TransferProgress& progress);
  TransferResult VerifyUnit(const UnitIdentity& connected, const EEprom& eeprom, const Store& store,
                            const TransferProgress& progress);
  // Sends a tuning command; normal operation (0) then lets the unit go.
  CommandOutcome TuneUnit(int index);

  FTDI& usb() { return usb_; }

 private:
  TransferResult Transfer(const UnitIdentity& connected,
                          const std::function<LinkOutcome(const Identification&)>& transfer);

  FTDI& usb_;
  UnitProtocol protocol_;
};

}  // namespace zu10
