// A complete Windows window on in-memory ports: scripted dialogs, settings
// in memory, a fixed clock and a chosen link backend. Used where nobody sits
// at the window: the page renderer and the window's tests.
#pragma once

#ifdef _WIN32

#include <memory>
#include <string>

#include "editor/HeadlessPorts.h"
#include "editor/frmMain.h"
#include "sim/SimDevice.h"
#include "win32/MainWindow.h"

namespace zu10 {

class Win32Session : public HeadlessPorts {
 public:
  // Starts up as the program does (the form's load, then the window) and
  // writes no log file.
  explicit Win32Session(const std::string& link = SimLinkSetting());
  // Closes the window, which runs the form's unload.
  ~Win32Session();

  frmMain form;
  std::unique_ptr<Win32Window> window;
};

// Runs the window's messages that are waiting, as the message loop would.
void PumpMessages(Win32Window& window);

}  // namespace zu10

#endif
