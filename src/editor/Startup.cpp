// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::Form_Load() { throw ZuError(kErrInvalid, "Form_Load: not built yet"); }
void frmMain::Form_Unload() { throw ZuError(kErrInvalid, "Form_Unload: not built yet"); }
void frmMain::ClearForm() { throw ZuError(kErrInvalid, "ClearForm: not built yet"); }
void frmMain::SetVersionNow() { throw ZuError(kErrInvalid, "SetVersionNow: not built yet"); }

}  // namespace zu10
