#include "win32/Startup.h"

#include <exception>
#include <string>

#include "editor/frmMain.h"

namespace zu10 {

int RunWindowProgram(Dialogs& dialogs, const std::function<int()>& run) {
  std::string reason;
  try {
    return run();
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "an unknown fault";
  }
  // The box is shown outside the handler: nothing of the failed start is
  // still being unwound while it waits for the user.
  dialogs.MsgBox(std::string(kTitle) + " cannot start: " + reason + ".", Buttons::OK,
                 Icon::Critical, kTitle);
  return kCannotStart;
}

}  // namespace zu10
