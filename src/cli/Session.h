// One run of the main window without a user: the command line's way of
// pressing the window's buttons and menu items, each press a step whose
// success the verdict decides.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CliDialogs.h"
#include "cli/UnitModel.h"
#include "cli/Verdict.h"
#include "editor/frmMain.h"
#include "ports/Clock.h"
#include "ports/UserSettings.h"

namespace zu10::cli {

class Session {
 public:
  // Builds the window over the device and starts it (Form_Load).
  // A press of a button that the window does not offer is told on err.
  Session(CliDialogs& dialogs, Clock& clock, std::unique_ptr<FtDevice> device, std::ostream& err);

  // Shuts the window down (Form_Unload), which also releases the error reporter.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  frmMain& form() { return *form_; }
  // False when start-up failed.
  bool started() const { return started_; }

  bool Connect();                        // Connect
  bool Read();                           // Read
  bool Write();                          // Write
  bool Verify();                         // Verify
  bool Tune(int index);                  // a tuning button
  bool Open(const std::string& path);    // File / Open of path
  bool SaveAs(const std::string& path);  // File / Save As to path
  bool Report(const std::string& path);  // File / Report to path
  bool ChooseModel(FileModel model);     // the model option buttons
  bool ChooseLayout(bool old);           // the EEPROM layout, as identification sets it

 private:
  bool Run(Step step, const std::function<void()>& action);
  bool Press(PushButton& button, Step step);

  CliDialogs& dialogs_;
  std::ostream& err_;
  MemorySettings settings_;  // the command line keeps no per-user state
  std::unique_ptr<frmMain> form_;
  bool started_ = false;
};

}  // namespace zu10::cli
