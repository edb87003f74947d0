// Placeholder: replaced by the main EEPROM layouts.
#include "codec/EEpromLayout.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

Layout RecogniseLayout(const EEprom&) { throw ZuError(kErrInvalid, "RecogniseLayout: not built yet"); }
void PackEEprom(Model&) { throw ZuError(kErrInvalid, "PackEEprom: not built yet"); }
bool InterpretEEprom(Model&) { throw ZuError(kErrInvalid, "InterpretEEprom: not built yet"); }

}  // namespace zu10
