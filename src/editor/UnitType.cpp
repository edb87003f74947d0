// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::optLC5_Click() { throw ZuError(kErrInvalid, "optLC5_Click: not built yet"); }
void frmMain::optVI10_Click() { throw ZuError(kErrInvalid, "optVI10_Click: not built yet"); }
void frmMain::LC5_Enable() { throw ZuError(kErrInvalid, "LC5_Enable: not built yet"); }
void frmMain::LC5_Disable() { throw ZuError(kErrInvalid, "LC5_Disable: not built yet"); }

}  // namespace zu10
