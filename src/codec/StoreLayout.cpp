// Placeholder: replaced by the message store layout.
#include "codec/StoreLayout.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

void PackStore(Model&) { throw ZuError(kErrInvalid, "PackStore: not built yet"); }
void InterpretStore(Model&) { throw ZuError(kErrInvalid, "InterpretStore: not built yet"); }

}  // namespace zu10
