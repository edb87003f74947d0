// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::cmdConnect_Click() { throw ZuError(kErrInvalid, "cmdConnect_Click: not built yet"); }
bool frmMain::Connected() { throw ZuError(kErrInvalid, "Connected: not built yet"); }
bool frmMain::GetVersion() { throw ZuError(kErrInvalid, "GetVersion: not built yet"); }
void frmMain::ConnectEnable() { throw ZuError(kErrInvalid, "ConnectEnable: not built yet"); }
void frmMain::ConnectDisable() { throw ZuError(kErrInvalid, "ConnectDisable: not built yet"); }
void frmMain::tmrConnect_Timer() { throw ZuError(kErrInvalid, "tmrConnect_Timer: not built yet"); }
void frmMain::cmdGet_Click() { throw ZuError(kErrInvalid, "cmdGet_Click: not built yet"); }
void frmMain::GetEEpromAndStore() { throw ZuError(kErrInvalid, "GetEEpromAndStore: not built yet"); }
void frmMain::cmdPut_Click() { throw ZuError(kErrInvalid, "cmdPut_Click: not built yet"); }
void frmMain::PutEEprom() { throw ZuError(kErrInvalid, "PutEEprom: not built yet"); }
void frmMain::cmdVerify_Click() { throw ZuError(kErrInvalid, "cmdVerify_Click: not built yet"); }
bool frmMain::VerifyEEpromAndStore() { throw ZuError(kErrInvalid, "VerifyEEpromAndStore: not built yet"); }
void frmMain::cmdPreamble_Click(int) { throw ZuError(kErrInvalid, "cmdPreamble_Click: not built yet"); }

}  // namespace zu10
