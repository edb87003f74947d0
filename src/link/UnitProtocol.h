// The unit's wire protocol over the USB UART module: presence probe,
// identification, reading both images, writing them packet by packet with
// acknowledgements, verifying them, tuning and reset. It knows no window:
// every exchange returns what happened, and transfers report their progress
// through a callback. The caller opens the link first and closes it after.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "codec/Image.h"
#include "codec/UnitModels.h"
#include "link/FTDI.h"

namespace zu10 {

enum class LinkResult {
  Done,
  NoDevice,           // the unit's chip could not be opened
  NoAnswer,           // the presence probe went unanswered
  BadIdentification,  // a line missing, or lines naming no known model
  TimeOut,            // an awaited byte did not come; the transfer ended there
  BadCheckValue,      // a block's check value differed; the read or verify went on
  Refused,            // a write packet was answered with another byte than the acknowledgement
  MissingAck,         // no answer came for a write packet
  VerifyMismatch,     // the unit holds something other than the images
  // A read or verify failed (time-out, check value or difference) after the
  // chip told that it lost bytes from the unit: its buffer overran while the
  // program did not take them, so the loss is no fault of the cable or the
  // unit. block is where the transfer ended; badBlocks as before.
  Overrun,
};

// A unit gives up a write whose next byte has not come for this long and
// waits for a command again; until then it takes every byte for data.
constexpr int kUnfinishedWriteGiveUpMs = 3000;

// The blocks of a transfer, in the order they travel.
enum class UnitBlock { None = -1, Main = 0, Store = 1, Persistent = 2 };

struct LinkOutcome {
  LinkResult result = LinkResult::Done;
  UnitBlock block = UnitBlock::None;  // TimeOut: the block whose byte did not come
  // Refused and MissingAck: the packet, counted from 1 over the main and the
  // store block; 0 is the answer to the write command itself.
  int packet = -1;
  // Refused: the byte the unit answered with. NoAnswer: the last byte the
  // unit sent instead of the presence answer; -1 when it sent none.
  int answer = -1;

  // A read: the blocks whose check value differed, in order (also when a
  // later block timed out). A verify: the blocks that differ from the
  // images, by a byte or by the check value, and (BadCheckValue) those whose
  // bytes all came as the images hold them but with a wrong check value.
  std::vector<UnitBlock> badBlocks;

  bool done() const { return result == LinkResult::Done; }
};

// The three identification lines and what they tell.
struct Identification : LinkOutcome {
  std::array<std::string, 3> lines;  // version, compile and layout line, as received
  bool complete = false;             // no line is empty: oldLayout and model were read
  bool oldLayout = false;            // the version line holds "1.14"
  const UnitModel* model = nullptr;  // by the version line; null for none
  bool writeLocked = false;          // the layout line holds "Fitted" (read when done)
  int linesTimedOut = 0;             // lines that ended on a time-out (each is empty)
};

// Progress of a transfer: bytes handled so far of the transfer's total.
using ProgressReport = std::function<void(int count, int total)>;

class UnitProtocol {
 public:
  explicit UnitProtocol(FTDI& usb) : usb_(usb) {}

  // Opens the unit's chip: Done or NoDevice. Close closes it (harmless twice).
  LinkOutcome Open();
  void Close();

  // Sends the presence probe and waits for its answer, skipping other bytes:
  // Done or NoAnswer.
  LinkOutcome Probe();
  // Asks for the three identification lines: Done or BadIdentification.
  Identification Identify();

  // Reads the unit's main block, store block and (current layout) persistent
  // block into the images given, each byte as it arrives; the bytes of the
  // layout's blocks are all that change. Done, BadCheckValue (the read went
  // on) or TimeOut (bytes received so far stay in the images).
  LinkOutcome Read(EEprom& eeprom, Store& store, bool oldLayout, const ProgressReport& progress);
  // Writes the main and store blocks of the images: Done, Refused or
  // MissingAck (the packets after it are not sent).
  LinkOutcome Write(const EEprom& eeprom, const Store& store, bool oldLayout,
                    const ProgressReport& progress);
  // Compares the unit's main and store blocks with the images: Done,
  // VerifyMismatch, BadCheckValue (no byte differed, a check value did) or
  // TimeOut.
  LinkOutcome Verify(const EEprom& eeprom, const Store& store, bool oldLayout,
                     const ProgressReport& progress);

  // Sends nothing for ms on the device's clock; whatever the unit sends
  // meanwhile is dropped.
  void AwaitQuiet(int ms);

  // A tuning command: index 0 normal operation, 1 to 5 the test modulations.
  void Tune(int index);
  // The unit's reset command.
  void Reset();

 private:
  // The outcome of a failed transfer during which the chip lost bytes.
  LinkOutcome Overran(LinkOutcome outcome) const;
  LinkOutcome ReadBlocks(EEprom& eeprom, Store& store, bool oldLayout,
                         const ProgressReport& progress);
  LinkOutcome VerifyBlocks(const EEprom& eeprom, const Store& store, bool oldLayout,
                           const ProgressReport& progress);

  FTDI& usb_;
};

}  // namespace zu10
