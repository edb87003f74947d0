// The main EEPROM layouts: unit-wide fields and zone fields.
#pragma once

#include <cstdint>

#include "codec/Model.h"

namespace zu10 {

// The four bytes at 440 to 443 (and at 2944 in the store) that mark the current layout.
constexpr uint8_t LayoutMarker[4] = {202, 254, 186, 190};

enum class Layout { Old, Current, Incompatible };
// The layout an image's bytes 440 to 443 name.
Layout RecogniseLayout(const EEprom& image);

// The time the duplicates of one call take, in milliseconds: the code of
// lstDupCnt times the code of lstDupRepTime plus 750. Every repeat time is
// stored less this allowance.
int32_t DuplicateAllowance(const Settings& s);

// Builds EEpromImage from the settings in the layout OldEEpromLayout names.
// False when a value did not fit its field (reported under "PackEEprom"): the
// image then holds only what was packed before the failing step.
bool PackEEprom(Model& m);
// False when the image could not be interpreted (a layout of neither kind, or
// a failure): callers then skip interpreting the store.
bool InterpretEEprom(Model& m);

}  // namespace zu10
