// The main EEPROM layouts: unit-wide fields and zone fields.
#pragma once

#include <cstdint>
#include <optional>

#include "codec/Model.h"
#include "codec/StoredFields.h"

namespace zu10 {

// The four bytes at 440 to 443 (and at 2944 in the store) that mark the current layout.
constexpr uint8_t LayoutMarker[4] = {202, 254, 186, 190};

enum class Layout { Old, Current, Incompatible };
// The layout an image's bytes 440 to 443 name.
Layout RecogniseLayout(const EEprom& image);

// Writes a dump of the main image to the log, as interpreting it does while
// the wire trace is on (the caller decides that the trace is on).
void TraceEEprom(const EEprom& image);

// The time the duplicates of one call take, in milliseconds: the code of
// lstDupCnt times the code of lstDupRepTime plus 750. Every repeat time is
// stored less this allowance.
int32_t DuplicateAllowance(const Settings& s);

// Builds EEpromImage from the settings in the layout OldEEpromLayout names.
// False when a value did not fit its field (reported under "PackEEprom"): the
// image then holds only what was packed before the failing step.
bool PackEEprom(Model& m);

// What interpreting the main image found. It changes no setting and sends
// nothing for a layout of neither kind: the caller tells the user and decides
// what else to do.
struct EEpromInterpretation {
  std::optional<Layout> layout;  // the layout recognised (none when that failed)
  bool interpreted = false;      // false: callers skip interpreting the store
  explicit operator bool() const { return interpreted; }
};
// Sets every setting from EEpromImage in its layout's order (the zones from
// zone 10 down) and sets OldEEpromLayout from the marker.
EEpromInterpretation InterpretEEprom(Model& m);

// Every field of the main image under a layout: each setting's, and the
// fixed content (constants, layout marker, unused bytes, persistent region).
// Declared in codec/StoredFields.h: EEpromFields(bool).

}  // namespace zu10
