#include "cli/Session.h"

#include "errors/ErrorReporter.h"

namespace zu10::cli {

Session::Session(CliDialogs& dialogs, Clock& clock, std::unique_ptr<FtDevice> device,
                 std::ostream& err)
    : dialogs_(dialogs),
      err_(err),
      form_(std::make_unique<frmMain>(Ports{dialogs, settings_, clock, std::move(device)})) {
  started_ = Prepare([this] { form_->Form_Load(); });
}

Session::~Session() {
  if (started_) form_->Form_Unload();
}

CommandOutcome Session::Run(const std::function<CommandOutcome()>& command) {
  const std::size_t boxesBefore = dialogs_.boxes.size();
  const std::size_t reportsBefore = Reporter().reports().size();
  CommandOutcome outcome = command();
  boxes.assign(dialogs_.boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
               dialogs_.boxes.end());
  const auto& all = Reporter().reports();
  reports.assign(all.begin() + static_cast<std::ptrdiff_t>(reportsBefore), all.end());
  return outcome;
}

bool Session::Prepare(const std::function<void()>& action) {
  return Run([&] {
           CommandScope scope;
           action();
           return scope.Finish(CommandOutcome::Done());
         })
      .done();
}

CommandOutcome Session::Open(const std::string& path) {
  dialogs_.Choose(path);
  return Run([this] { return form_->DoOpen(); });
}

CommandOutcome Session::SaveAs(const std::string& path) {
  dialogs_.Choose(path);
  return Run([this] { return form_->DoSaveAs(); });
}

CommandOutcome Session::Report(const std::string& path) {
  dialogs_.Choose(path);
  return Run([this] { return form_->DoReport(); });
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
