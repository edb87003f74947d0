// Placeholder: replaced by the main EEPROM layouts.
#include "codec/EEpromLayout.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

void PackEEprom(Model&) { throw ZuError(kErrInvalid, "PackEEprom: not built yet"); }
void InterpretEEprom(Model&) { throw ZuError(kErrInvalid, "InterpretEEprom: not built yet"); }

}  // namespace zu10
