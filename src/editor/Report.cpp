// Placeholder: replaced by the real handlers of this file.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

void frmMain::MenuFileReport_Click() { throw ZuError(kErrInvalid, "MenuFileReport_Click: not built yet"); }
void frmMain::GenerateReport(const std::string&) { throw ZuError(kErrInvalid, "GenerateReport: not built yet"); }

}  // namespace zu10
