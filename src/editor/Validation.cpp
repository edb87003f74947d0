// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::txtNOMsg_KeyPress(int, int&) { throw ZuError(kErrInvalid, "txtNOMsg_KeyPress: not built yet"); }
void frmMain::txtNCMsg_KeyPress(int, int&) { throw ZuError(kErrInvalid, "txtNCMsg_KeyPress: not built yet"); }
void frmMain::txtBtyMsg_KeyPress(int&) { throw ZuError(kErrInvalid, "txtBtyMsg_KeyPress: not built yet"); }
void frmMain::txtRstMsg_KeyPress(int&) { throw ZuError(kErrInvalid, "txtRstMsg_KeyPress: not built yet"); }
void frmMain::txtSrvMsg_KeyPress(int&) { throw ZuError(kErrInvalid, "txtSrvMsg_KeyPress: not built yet"); }
void frmMain::txtNORIC_KeyPress(int, int&) { throw ZuError(kErrInvalid, "txtNORIC_KeyPress: not built yet"); }
void frmMain::txtNCRIC_KeyPress(int, int&) { throw ZuError(kErrInvalid, "txtNCRIC_KeyPress: not built yet"); }
void frmMain::txtBtyRIC_KeyPress(int&) { throw ZuError(kErrInvalid, "txtBtyRIC_KeyPress: not built yet"); }
void frmMain::txtRstRIC_KeyPress(int&) { throw ZuError(kErrInvalid, "txtRstRIC_KeyPress: not built yet"); }
void frmMain::txtSrvRIC_KeyPress(int&) { throw ZuError(kErrInvalid, "txtSrvRIC_KeyPress: not built yet"); }
void frmMain::txtTempCal_KeyPress(int&) { throw ZuError(kErrInvalid, "txtTempCal_KeyPress: not built yet"); }
void frmMain::txtNORIC_Validate(int, bool&) { throw ZuError(kErrInvalid, "txtNORIC_Validate: not built yet"); }
void frmMain::txtNCRIC_Validate(int, bool&) { throw ZuError(kErrInvalid, "txtNCRIC_Validate: not built yet"); }
void frmMain::txtBtyRIC_Validate(bool&) { throw ZuError(kErrInvalid, "txtBtyRIC_Validate: not built yet"); }
void frmMain::txtRstRIC_Validate(bool&) { throw ZuError(kErrInvalid, "txtRstRIC_Validate: not built yet"); }
void frmMain::txtSrvRIC_Validate(bool&) { throw ZuError(kErrInvalid, "txtSrvRIC_Validate: not built yet"); }
void frmMain::txtTempCal_Validate(bool&) { throw ZuError(kErrInvalid, "txtTempCal_Validate: not built yet"); }
bool frmMain::ValidNumeric(int) { throw ZuError(kErrInvalid, "ValidNumeric: not built yet"); }
bool frmMain::RICinvalid(const std::string&) { throw ZuError(kErrInvalid, "RICinvalid: not built yet"); }
bool frmMain::AllRICsValid() { throw ZuError(kErrInvalid, "AllRICsValid: not built yet"); }
bool frmMain::PackForCommand() { throw ZuError(kErrInvalid, "PackForCommand: not built yet"); }

}  // namespace zu10
