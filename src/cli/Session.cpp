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

CommandOutcome Session::Press(const PushButton& button,
                              const std::function<CommandOutcome()>& command) {
  if (!button.enabled()) {
    std::string caption;
    for (char c : button.caption())
      if (c != '&') caption += c;
    return CommandOutcome::Failed(FailureKind::Error,
                                  "the window does not offer \"" + caption + "\" now");
  }
  return Run(command);
}

bool Session::Prepare(const std::function<void()>& action) {
  return Run([&] {
           CommandScope scope;
           action();
           return scope.Finish(CommandOutcome::Done());
         })
      .done();
}

CommandOutcome Session::Connect() {
  return Press(form_->cmdConnect, [this] { return form_->DoConnect(); });
}
CommandOutcome Session::Read() {
  return Press(form_->cmdGet, [this] { return form_->DoRead(); });
}
CommandOutcome Session::Write() {
  return Press(form_->cmdPut, [this] { return form_->DoWrite(); });
}
CommandOutcome Session::Verify() {
  return Press(form_->cmdVerify, [this] { return form_->DoVerify(); });
}

CommandOutcome Session::Tune(int index) {
  // The modulation is for measuring: it stays on after zu10 exits.
  form_->KeepTestModulation = true;
  return Press(form_->cmdPreamble.at(static_cast<std::size_t>(index)),
               [this, index] { return form_->DoTune(index); });
}

CommandOutcome Session::Open(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileOpen, [this] { return form_->DoOpen(); });
}

CommandOutcome Session::SaveAs(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileSaveAs, [this] { return form_->DoSaveAs(); });
}

CommandOutcome Session::Report(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileReport, [this] { return form_->DoReport(); });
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
