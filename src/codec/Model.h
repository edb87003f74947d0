// The state the codec works on: the settings, the two unit images and the
// window flags it reads and sets. The editor's frmMain is a Model.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codec/Image.h"
#include "codec/Settings.h"

namespace zu10 {

class Model : public Settings {
 public:
  EEprom EEpromImage{};
  Store StoreImage{};

  bool OldEEpromLayout = false;  // the image follows the old ("1.14") layout
  bool BAActive = false;         // the burglar-alarm rows are in the mode lists
  bool TransitActive = false;    // the transit rows are in the mode lists of zones 1 to 7

  // Names of the repeat times that the last PackEEprom had to store as 0,
  // because they were shorter than the duplicates of one call take.
  std::vector<std::string> CutRepeatTimes;

  // What the last interpretation could not show as the images hold it, by
  // the names the user knows ("zone 4 NO", "Battery RIC", ...).
  struct UnreadValues {
    // Calls whose function byte names no function: their other fields were
    // read, their function kept its previous row.
    std::vector<std::string> calls;
    // Settings whose stored value has no row in their list: they kept their
    // previous row.
    std::vector<std::string> settings;
    // RIC fields whose bytes give no seven-digit RIC: they show the text as
    // it reads.
    std::vector<std::string> rics;
    bool empty() const { return calls.empty() && settings.empty() && rics.empty(); }
  };
  // InterpretEEprom clears it all and fills `settings`; InterpretStore fills
  // `calls` and `rics`.
  UnreadValues Unread;

  // Interpreting an image logs a dump of it only when this is on (the
  // editor keeps it in step with the wire trace).
  bool TraceImages = false;

  // The images as a command that edits a file found them, and as the settings
  // then packed. While it is set, a pack keeps the stored bytes of every field
  // whose packed value has not changed since, so that only the settings the
  // command changed (and those their reactions changed) get new bytes: a
  // value stored between two rows of its list stays as it was. Taken by
  // TakeEditBase (codec/KeepStored.h); the window never sets it.
  struct EditBase {
    EEprom eeprom, packedEEprom;
    Store store, packedStore;
  };
  std::optional<EditBase> KeepStored;
};

}  // namespace zu10
