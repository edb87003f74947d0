// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::chkBtyEnable_Click() { throw ZuError(kErrInvalid, "chkBtyEnable_Click: not built yet"); }
void frmMain::chkInSrvEnable_Click() { throw ZuError(kErrInvalid, "chkInSrvEnable_Click: not built yet"); }
void frmMain::lstBtyType_Click() { throw ZuError(kErrInvalid, "lstBtyType_Click: not built yet"); }
void frmMain::lstRstType_Click() { throw ZuError(kErrInvalid, "lstRstType_Click: not built yet"); }
void frmMain::lstSrvType_Click() { throw ZuError(kErrInvalid, "lstSrvType_Click: not built yet"); }

}  // namespace zu10
