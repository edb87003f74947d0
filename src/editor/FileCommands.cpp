// The File menu (New, Open, Save, Save As, Exit) and the configuration files
// behind it.
#include <algorithm>

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "files/FileChooser.h"
#include "files/Paths.h"
#include "files/TextFile.h"

namespace zu10 {

namespace {

// Selecting a model's option button runs the model switch (defaults, and a
// connection dropped) when it was not selected yet.
void SelectModel(frmMain& f, const UnitModel* model) {
  if (!model) return;
  OptionButton& button = f.ModelButton(model->type);
  if (!button.value()) button.setValue(true);
}

// Loads the file at path into the window. The whole file is read and checked
// before anything changes: a file that cannot be loaded whole gives a message
// naming the file and the fault, and leaves the model, the images, the
// version lines and every setting as they were.
CommandOutcome LoadConfigurationFile(frmMain& f, const std::string& path) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not loaded");
  Guard("frmMain", "ReadProfile", [&] {
    ConfigContent content;
    try {
      content = ReadConfiguration(IniFile::Load(path));
    } catch (...) {
      ErrorInfo fault = CurrentError();
      Reporter().ReportError(fault, 0, "frmMain", "ReadProfile");
      f.dialogs.MsgBox("The configuration file \"" + path + "\" cannot be opened: " +
                           fault.description + ".\n\nNothing was changed.",
                       Buttons::OK, Icon::Critical, kTitle);
      outcome = CommandOutcome::Failed(FailureKind::FileUnreadable, fault.description);
      return;
    }
    SelectModel(f, ModelOfPath(path));
    for (size_t i = 0; i < f.txtVer.size(); ++i) f.txtVer[i].setText(content.versionLines[i]);
    std::copy_n(content.eeprom.begin(), kEEpromSize, f.EEpromImage.begin());
    std::copy_n(content.store.begin(), kStoreSize, f.StoreImage.begin());
    outcome = CommandOutcome::Done();
    if (InterpretEEprom(f)) InterpretStore(f);
  });
  return outcome;
}

// Packs the window and writes it to the file at path, keeping the file's
// other sections and keys. The new content is written completely beside the
// old file and then takes its place, so a failed save leaves the old file
// as it was; the failure is shown. Done, or failed with RepeatTimesCut, when
// the file was written.
CommandOutcome SaveConfigurationFile(frmMain& f, const std::string& path) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not written");
  Guard("frmMain", "WriteProfile", [&] {
    if (!f.PackForCommand()) {
      outcome = CommandOutcome::Failed(FailureKind::InvalidSettings,
                                       "the settings could not be packed");
      return;
    }
    ConfigContent content;
    for (size_t i = 0; i < f.txtVer.size(); ++i) content.versionLines[i] = f.txtVer[i].text();
    content.eeprom = f.EEpromImage;
    content.store = f.StoreImage;
    try {
      IniFile ini = PathExists(path) ? IniFile::Load(path) : IniFile();
      PutConfiguration(ini, std::string(kTitle) + " " + f.lblVersion.caption(), content);
      ini.Save(path);
      outcome = f.CutRepeatTimes.empty()
                    ? CommandOutcome::Done()
                    : CommandOutcome::Failed(FailureKind::RepeatTimesCut,
                                             "repeat times were stored as 0");
    } catch (...) {
      ErrorInfo failure = CurrentError();
      Reporter().ReportError(failure, 0, "frmMain", "WriteProfile");
      f.dialogs.MsgBox(WriteFailureMessage("configuration file", path, failure.description),
                       Buttons::OK, Icon::Critical, kTitle);
      outcome = CommandOutcome::Failed(FailureKind::FileUnwritable, failure.description);
    }
    // The window shows what was packed, as after every command that packs.
    if (InterpretEEprom(f)) InterpretStore(f);
  });
  return outcome;
}

// The file was written, whatever was cut on the way.
bool Written(const CommandOutcome& outcome) {
  return outcome.done() || outcome.kind == FailureKind::RepeatTimesCut;
}

// Remembers path as the current configuration file.
void RememberFile(frmMain& f, const std::string& path) {
  std::string name, folder, extension;
  if (!BreakDown(path, name, folder, extension)) return;
  f.LastFileName = name;
  f.LastPath = folder;
  f.txtFileName.setText(f.LastFileName);
}

}  // namespace

void frmMain::WriteProfile(const std::string& path) {
  SaveConfigurationFile(*this, path);
}

void frmMain::ReadProfile(const std::string& path) {
  LoadConfigurationFile(*this, path);
}

void frmMain::MenuFileNew_Click() {
  Finished(Command::New, DoNew());
}

CommandOutcome frmMain::DoNew() {
  CommandScope scope;
  Handler("frmMain", "MenuFileNew_Click").Step([&] { ClearForm(); });
  return scope.Finish(CommandOutcome::Done());
}

void frmMain::MenuFileOpen_Click() {
  Finished(Command::Open, DoOpen());
}

CommandOutcome frmMain::DoOpen() {
  CommandScope scope;
  auto chosen = ChooseFile(dialogs, FileDialogKind::Open,
                           {"Open Configuration File", LastPath, LastFileName, OpenFileFilter()});
  if (!chosen) return CommandOutcome::Cancelled();
  return scope.Finish(OpenFile(*chosen));
}

CommandOutcome frmMain::OpenFile(const std::string& path) {
  CommandScope scope;
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not opened");
  Guard("frmMain", "MenuFileOpen_Click", [&] {
    outcome = LoadConfigurationFile(*this, path);
    if (!outcome.done()) return;
    // After the load: a model switch clears the file name box, and the box
    // must name the file that a following Save writes to.
    RememberFile(*this, path);
    if (UnitConnected && !WriteLocked) cmdPut.setEnabled(true);
  });
  return scope.Finish(outcome);
}

void frmMain::MenuFileSave_Click() {
  Finished(Command::Save, DoSave());
}

CommandOutcome frmMain::DoSave() {
  CommandScope scope;
  Handler handler("frmMain", "MenuFileSave_Click");
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not saved");
  if (txtFileName.text().empty()) {
    handler.Step([&] { outcome = DoSaveAs(); });
    return scope.Finish(outcome);
  }
  handler.Step([&] { outcome = SaveConfigurationFile(*this, LastPath + LastFileName); });
  return scope.Finish(outcome);
}

void frmMain::MenuFileSaveAs_Click() {
  Finished(Command::SaveAs, DoSaveAs());
}

CommandOutcome frmMain::DoSaveAs() {
  CommandScope scope;
  auto chosen = ChooseFile(dialogs, FileDialogKind::Save,
                           {"Save Configuration File", LastPath, LastFileName,
                            SelectedModel().fileFilter});
  if (!chosen) return CommandOutcome::Cancelled();
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not saved");
  Guard("frmMain", "MenuFileSaveAs_Click", [&] {
    outcome = SaveConfigurationFile(*this, *chosen);
    if (Written(outcome)) RememberFile(*this, *chosen);
  });
  return scope.Finish(outcome);
}

void frmMain::MenuFileExit_Click() {
  Handler("frmMain", "MenuFileExit_Click").Step([&] {
    if (CloseWindow) CloseWindow();
  });
}

}  // namespace zu10
