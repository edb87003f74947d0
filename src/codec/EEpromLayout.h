// The main EEPROM layouts: unit-wide fields and zone fields.
#pragma once

#include "codec/Model.h"

namespace zu10 {

// The four bytes at 440 to 443 (and at 2944 in the store) that mark the current layout.
constexpr uint8_t LayoutMarker[4] = {202, 254, 186, 190};

void PackEEprom(Model& m);
void InterpretEEprom(Model& m);

}  // namespace zu10
