/*
 * Drives a frmMain without a user. The constructor builds it over the dialogs, clock, device and
 * in-memory settings and runs Form_Load. Each file command first hands the dialogs its path, then
 * calls the window's command.
 */
#include "cli/Session.h"

#include "errors/ErrorReporter.h"

namespace zu10::cli {

Session::Session(CliDialogs& dialogs, Clock& clock, std::unique_ptr<FtDevice> device,
                 std::ostream& err)
    : dialogs_(dialogs),
      err_(err),
      form_(std::make_unique<frmMain>(Ports{dialogs, settings_, clock, std::move(device)})) {
  // settings_ is declared before form_, so it exists when the window is built. Only a successful
  // Form_Load sets started_, and only then does the destructor unload.
  started_ = Prepare([this] { form_->Form_Load(); });
}

Session::~Session() {
  if (started_) form_->Form_Unload();
}

// Runs the action inside a CommandScope and answers whether Finish, handed Done, comes back done.
bool Session::Prepare(const std::function<void()>& action) {
  CommandScope scope;
  action();
  return scope.Finish(CommandOutcome::Done()).done();
}

CommandOutcome Session::Open(const std::string& path) {
  // Chosen before DoOpen, so the file dialog the window opens is answered with path.
  dialogs_.Choose(path);
  return form_->DoOpen();
}

CommandOutcome Session::SaveAs(const std::string& path) {
  dialogs_.Choose(path);
  return form_->DoSaveAs();
}

CommandOutcome Session::Report(const std::string& path) {
  dialogs_.Choose(path);
  return form_->DoReport();
}

CommandOutcome Session::OpenBytes(const std::string& bytes, const std::string& name,
                                  const UnitModel& model) {
  return form_->OpenBytes(bytes, name, model);
}

CommandOutcome Session::ReportBytes(std::string& bytes) {
  CommandScope scope;
  bytes = form_->ReportBytes();
  return scope.Finish(CommandOutcome::Done());
}

bool Session::ChooseModel(UnitType model) {
  return Prepare([this, model] { form_->ModelButton(model).setValue(true); });
}

bool Session::ChooseLayout(bool old) {
  return Prepare([this, old] {
    form_->OldEEpromLayout = old;
    form_->SetVersionNow();
  });
}

}  // namespace zu10::cli
