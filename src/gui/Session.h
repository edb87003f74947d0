// A complete window on in-memory ports: scripted dialogs, settings in
// memory, a fixed clock and a chosen link backend. Used where nobody sits at
// the window: tools that render or time it, and tests.
#pragma once

#include <memory>
#include <string>

#include "editor/HeadlessPorts.h"
#include "editor/frmMain.h"
#include "gui/MainWindow.h"
#include "sim/SimDevice.h"

namespace zu10 {

class OfflineSession : public HeadlessPorts {
 public:
  // Starts up as the program does (the form's load, then the window) and
  // writes no log file.
  explicit OfflineSession(const std::string& link = SimLinkSetting());
  // Closes the window, which runs the form's unload.
  ~OfflineSession();

  frmMain form;
  std::unique_ptr<MainWindow> window;
};

}  // namespace zu10
