// One run of the main window without a user and without a unit: the command
// line's way of running the window's file commands (the unit commands use
// the unit services), each returning what it came to. The boxes the window
// shows meanwhile are answered and not printed: a command tells what it came
// to, and what it warns about, from what the window returns.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CliDialogs.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "ports/Clock.h"
#include "ports/UserSettings.h"

namespace zu10::cli {

class Session {
 public:
  // Builds the window over the device and starts it (Form_Load).
  Session(CliDialogs& dialogs, Clock& clock, std::unique_ptr<FtDevice> device, std::ostream& err);

  // Shuts the window down (Form_Unload), which also releases the error reporter.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  frmMain& form() { return *form_; }
  // False when start-up failed.
  bool started() const { return started_; }

  CommandOutcome Open(const std::string& path);    // File / Open of path
  CommandOutcome SaveAs(const std::string& path);  // File / Save As to path
  CommandOutcome Report(const std::string& path);  // File / Report to path
  // File / Open of a file's bytes already read, taken as model when its own
  // lines name none; name: what the window's messages call it.
  CommandOutcome OpenBytes(const std::string& bytes, const std::string& name,
                           const UnitModel& model);
  // The report's bytes, as File / Report writes them, into bytes.
  CommandOutcome ReportBytes(std::string& bytes);
  bool ChooseModel(UnitType model);  // the model option buttons
  bool ChooseLayout(bool old);       // the EEPROM layout, as identification sets it

 private:
  bool Prepare(const std::function<void()>& action);

  CliDialogs& dialogs_;
  std::ostream& err_;
  MemorySettings settings_;  // the command line keeps no per-user state
  std::unique_ptr<frmMain> form_;
  bool started_ = false;
};

}  // namespace zu10::cli
