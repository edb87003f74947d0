// Placeholder: replaced by the zone mode lists.
#include "codec/ZoneModes.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

void BAon(Model&) { throw ZuError(kErrInvalid, "BAon: not built yet"); }
void BAoff(Model&) { throw ZuError(kErrInvalid, "BAoff: not built yet"); }
void TransitOn(Model&) { throw ZuError(kErrInvalid, "TransitOn: not built yet"); }
void TransitOff(Model&) { throw ZuError(kErrInvalid, "TransitOff: not built yet"); }
void ZoneModeReaction(Model&, int) { throw ZuError(kErrInvalid, "ZoneModeReaction: not built yet"); }

}  // namespace zu10
