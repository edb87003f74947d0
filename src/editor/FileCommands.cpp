// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::MenuFileNew_Click() { throw ZuError(kErrInvalid, "MenuFileNew_Click: not built yet"); }
void frmMain::MenuFileOpen_Click() { throw ZuError(kErrInvalid, "MenuFileOpen_Click: not built yet"); }
void frmMain::MenuFileSave_Click() { throw ZuError(kErrInvalid, "MenuFileSave_Click: not built yet"); }
void frmMain::MenuFileSaveAs_Click() { throw ZuError(kErrInvalid, "MenuFileSaveAs_Click: not built yet"); }
void frmMain::MenuFileExit_Click() { throw ZuError(kErrInvalid, "MenuFileExit_Click: not built yet"); }
void frmMain::WriteProfile(const std::string&) { throw ZuError(kErrInvalid, "WriteProfile: not built yet"); }
void frmMain::ReadProfile(const std::string&) { throw ZuError(kErrInvalid, "ReadProfile: not built yet"); }

}  // namespace zu10
