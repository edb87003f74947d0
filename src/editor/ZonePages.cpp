// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::lstMode_Click(int) { throw ZuError(kErrInvalid, "lstMode_Click: not built yet"); }
void frmMain::chkNOPage_Click(int) { throw ZuError(kErrInvalid, "chkNOPage_Click: not built yet"); }
void frmMain::chkNCPage_Click(int) { throw ZuError(kErrInvalid, "chkNCPage_Click: not built yet"); }
void frmMain::lstNORepCnt_Click(int) { throw ZuError(kErrInvalid, "lstNORepCnt_Click: not built yet"); }
void frmMain::lstNCRepCnt_Click(int) { throw ZuError(kErrInvalid, "lstNCRepCnt_Click: not built yet"); }
void frmMain::chkNOSndr_Click(int) { throw ZuError(kErrInvalid, "chkNOSndr_Click: not built yet"); }
void frmMain::chkNCSndr_Click(int) { throw ZuError(kErrInvalid, "chkNCSndr_Click: not built yet"); }
void frmMain::lstNOType_Click(int) { throw ZuError(kErrInvalid, "lstNOType_Click: not built yet"); }
void frmMain::lstNCType_Click(int) { throw ZuError(kErrInvalid, "lstNCType_Click: not built yet"); }
void frmMain::ShowSounderNO(int) { throw ZuError(kErrInvalid, "ShowSounderNO: not built yet"); }
void frmMain::ShowSounderNC(int) { throw ZuError(kErrInvalid, "ShowSounderNC: not built yet"); }
void frmMain::HideSounderNO(int) { throw ZuError(kErrInvalid, "HideSounderNO: not built yet"); }
void frmMain::HideSounderNC(int) { throw ZuError(kErrInvalid, "HideSounderNC: not built yet"); }
void frmMain::HideSounder(int) { throw ZuError(kErrInvalid, "HideSounder: not built yet"); }
void frmMain::cmdCpyNO2NC_Click(int) { throw ZuError(kErrInvalid, "cmdCpyNO2NC_Click: not built yet"); }
void frmMain::lstDupCnt_Click() { throw ZuError(kErrInvalid, "lstDupCnt_Click: not built yet"); }

}  // namespace zu10
