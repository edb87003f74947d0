#include "cli/Session.h"

#include "errors/ErrorReporter.h"

namespace zu10::cli {

Session::Session(CliDialogs& dialogs, Clock& clock, std::unique_ptr<FtDevice> device,
                 std::ostream& err)
    : dialogs_(dialogs),
      err_(err),
      form_(std::make_unique<frmMain>(Ports{dialogs, settings_, clock, std::move(device)})) {
  started_ = Run(Step::Prepare, [this] { form_->Form_Load(); });
}

Session::~Session() {
  if (started_) form_->Form_Unload();
}

bool Session::Run(Step step, const std::function<void()>& action) {
  const std::size_t boxesBefore = dialogs_.boxes.size();
  const std::size_t reportsBefore = Reporter().reports().size();
  action();
  StepTrace trace;
  trace.boxes.assign(dialogs_.boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                     dialogs_.boxes.end());
  const auto& reports = Reporter().reports();
  trace.reports = reports.size() - reportsBefore;
  // A reported error that asked nothing showed no box: tell it here.
  for (std::size_t i = reportsBefore; i < reports.size(); ++i)
    if (!reports[i].asked)
      err_ << "zu10: error " << reports[i].error.number << " in " << reports[i].module << "."
           << reports[i].procedure << ": " << OneLine(reports[i].error.description) << '\n';
  return Succeeded(step, *form_, trace);
}

bool Session::Press(PushButton& button, Step step) {
  if (!button.enabled()) {
    std::string caption;
    for (char c : button.caption())
      if (c != '&') caption += c;
    err_ << "zu10: the window does not offer \"" << caption << "\" now\n";
    return false;
  }
  return Run(step, [&button] { button.click(); });
}

bool Session::Connect() {
  return Press(form_->cmdConnect, Step::Connect);
}
bool Session::Read() {
  return Press(form_->cmdGet, Step::Read);
}
bool Session::Write() {
  return Press(form_->cmdPut, Step::Write);
}
bool Session::Verify() {
  return Press(form_->cmdVerify, Step::Verify);
}

bool Session::Tune(int index) {
  return Press(form_->cmdPreamble.at(static_cast<std::size_t>(index)), Step::Tune);
}

bool Session::Open(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileOpen, Step::Open);
}

bool Session::SaveAs(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileSaveAs, Step::Save);
}

bool Session::Report(const std::string& path) {
  dialogs_.Choose(path);
  return Press(form_->MenuFileReport, Step::Report);
}

bool Session::ChooseModel(FileModel model) {
  OptionButton& button = model == FileModel::LC5 ? form_->optLC5 : form_->optVI10;
  return Run(Step::Prepare, [&button] { button.setValue(true); });
}

bool Session::ChooseLayout(bool old) {
  return Run(Step::Prepare, [this, old] {
    form_->OldEEpromLayout = old;
    form_->SetVersionNow();
  });
}

}  // namespace zu10::cli
