// The File menu (New, Open, Save, Save As, Exit) and the configuration files
// behind it.
#include <algorithm>
#include <optional>

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "editor/ConfigurationBytes.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "files/FileChooser.h"
#include "files/Paths.h"
#include "files/TextFile.h"
#include "services/ConfigFiles.h"

namespace zu10 {

namespace {

// Selecting a model's option button runs the model switch (defaults, and a
// connection dropped) when it was not selected yet.
void SelectModel(frmMain& f, const UnitModel* model) {
  if (!model) return;
  OptionButton& button = f.ModelButton(model->type);
  if (!button.value()) button.setValue(true);
}

// What opening a loaded file is warned about: the values the window could
// not show as read (unread, when the file was interpreted), then, when
// showing it reported errors, the values whose interpretation reports them
// (the load's findings) with the number of errors reported.
std::vector<FileWarning> OpenWarnings(const LoadResult& loaded, const Model::UnreadValues& unread,
                                      std::size_t errors) {
  std::vector<FileWarning> warnings;
  if (!unread.empty()) {
    FileWarning w;
    w.kind = FileWarningKind::UnreadValues;
    w.unread = unread;
    warnings.push_back(std::move(w));
  }
  if (errors == 0) return warnings;
  FileWarning w;
  w.kind = FileWarningKind::UnshowableValues;
  for (const FileWarning& found : loaded.warnings)
    if (found.kind == FileWarningKind::UnshowableValues) w.values = found.values;
  w.errors = errors;
  warnings.push_back(std::move(w));
  return warnings;
}

// Loads a configuration file into the window: the file at path, or for
// bytes the content already read of the file called path. The whole file is
// read and checked before anything changes: a file that cannot be loaded
// whole gives a message naming the file and the fault, and leaves the model,
// the images, the version lines and every setting as they were. named: the
// model of the file when its own lines name none; null for the model its
// extension names.
CommandOutcome LoadConfigurationFile(frmMain& f, const std::string& path,
                                     const std::string* bytes = nullptr,
                                     const UnitModel* named = nullptr) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not loaded");
  f.FileWarnings.clear();
  Guard("frmMain", "ReadProfile", [&] {
    const LoadResult loaded = bytes ? ParseConfiguration(*bytes) : LoadConfiguration(path);
    if (!loaded.outcome.done()) {
      Reporter().ReportError(loaded.fault, 0, "frmMain", "ReadProfile");
      f.dialogs.MsgBox("The configuration file \"" + path + "\" cannot be opened: " +
                           loaded.fault.description + ".\n\nNothing was changed.",
                       Buttons::OK, Icon::Critical, kTitle);
      outcome = loaded.outcome;
      return;
    }
    const ConfigContent& content = loaded.content;
    const std::size_t reportsBefore = Reporter().reports().size();
    // The file's own identification names its model; a file whose lines name
    // none is of the model its extension names. A model switch the user
    // refuses leaves everything as it was.
    const UnitModel* model = ModelOfVersionLine(content.versionLines[0]);
    if (!model) model = named ? named : ModelOfPath(path);
    SelectModel(f, model);
    if (model && !f.ModelButton(model->type).value()) {
      outcome = CommandOutcome::Cancelled();
      return;
    }
    for (size_t i = 0; i < f.txtVer.size(); ++i) f.txtVer[i].setText(content.versionLines[i]);
    std::copy_n(content.eeprom.begin(), kEEpromSize, f.EEpromImage.begin());
    std::copy_n(content.store.begin(), kStoreSize, f.StoreImage.begin());
    outcome = CommandOutcome::Done();
    bool interpreted = false;
    {
      ModifiedHold hold(f);
      interpreted = InterpretEEprom(f) && InterpretStore(f);
      f.MarkUnmodified();
    }
    f.FileWarnings = OpenWarnings(loaded, interpreted ? f.Unread : Model::UnreadValues{},
                                  Reporter().reports().size() - reportsBefore);
    if (interpreted) f.ShowUnread();
  });
  return outcome;
}

// What a command that packed the window for a file ends with: done, or
// failed with RepeatTimesCut when repeat times were stored as 0.
CommandOutcome PackedOutcome(const frmMain& f) {
  return f.CutRepeatTimes.empty()
             ? CommandOutcome::Done()
             : CommandOutcome::Failed(FailureKind::RepeatTimesCut, "repeat times were stored as 0");
}

// Packs the window into the content of a configuration file; false when the
// settings could not be packed.
bool PackedContent(frmMain& f, ConfigContent& content) {
  if (!f.PackForCommand(frmMain::PackFor::Save)) return false;
  for (size_t i = 0; i < f.txtVer.size(); ++i) content.versionLines[i] = f.txtVer[i].text();
  content.eeprom = f.EEpromImage;
  content.store = f.StoreImage;
  return true;
}

std::string FileProgramLine(const frmMain& f) {
  return std::string(kTitle) + " " + f.lblVersion.caption();
}

const CommandOutcome kNotPacked =
    CommandOutcome::Failed(FailureKind::InvalidSettings, "the settings could not be packed");

// Packs the window and writes it to the file at path, keeping the file's
// other sections and keys. The new content is written completely beside the
// old file and then takes its place, so a failed save leaves the old file
// as it was; the failure is shown. Done, or failed with RepeatTimesCut, when
// the file was written.
CommandOutcome SaveConfigurationFile(frmMain& f, const std::string& path) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not written");
  Guard("frmMain", "WriteProfile", [&] {
    ConfigContent content;
    if (!PackedContent(f, content)) {
      outcome = kNotPacked;
      return;
    }
    const SaveResult saved = SaveConfiguration(path, FileProgramLine(f), content);
    if (saved.outcome.done()) {
      outcome = PackedOutcome(f);
    } else {
      Reporter().ReportError(saved.fault, 0, "frmMain", "WriteProfile");
      f.dialogs.MsgBox(WriteFailureMessage("configuration file", path, saved.fault.description),
                       Buttons::OK, Icon::Critical, kTitle);
      outcome = saved.outcome;
    }
    // The window shows what was packed, as after every command that packs.
    ModifiedHold hold(f);
    if (InterpretEEprom(f)) InterpretStore(f);
    if (outcome.done() || outcome.kind == FailureKind::RepeatTimesCut) f.MarkUnmodified();
  });
  return outcome;
}

// The file was written, whatever was cut on the way.
bool Written(const CommandOutcome& outcome) {
  return outcome.done() || outcome.kind == FailureKind::RepeatTimesCut;
}

// True when the path's extension names a model that is not the selected one.
bool NamesOtherModel(frmMain& f, const std::string& path) {
  const UnitModel* named = ModelOfPath(path);
  return named && named->type != f.SelectedModel().type;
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

CommandOutcome ConfigurationFileBytes(frmMain& f, std::string& bytes) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not made");
  Guard("frmMain", "WriteProfile", [&] {
    ConfigContent content;
    if (!PackedContent(f, content)) {
      outcome = kNotPacked;
      return;
    }
    bytes = ConfigurationText(FileProgramLine(f), content);
    outcome = PackedOutcome(f);
    // The window shows what was packed, as after a save; it names no file,
    // so it stays as modified as it was.
    ModifiedHold hold(f);
    if (InterpretEEprom(f)) InterpretStore(f);
  });
  return outcome;
}

void frmMain::ReadProfile(const std::string& path) {
  LoadConfigurationFile(*this, path);
}

void frmMain::MenuFileNew_Click() {
  Finished(Command::New, DoNew());
}

CommandOutcome frmMain::DoNew() {
  CommandScope scope;
  Handler h("frmMain", "MenuFileNew_Click");
  bool go = false;
  h.Step([&] { go = MayDropChanges(); }) && go && h.Step([&] { ClearForm(); });
  DiscardEnds();
  return go ? scope.Finish(CommandOutcome::Done()) : CommandOutcome::Cancelled();
}

void frmMain::MenuFileOpen_Click() {
  Finished(Command::Open, DoOpen());
}

// Opening replaces the settings: unsaved changes are asked about first. A
// discard holds until the file is in (its model switch asks nothing more).
struct frmMain::OpenScope {
  explicit OpenScope(frmMain& form) : f(form) {
    Guard("frmMain", "MenuFileOpen_Click", [&] { go = f.MayDropChanges(); });
  }
  ~OpenScope() { f.DiscardEnds(); }
  OpenScope(const OpenScope&) = delete;
  OpenScope& operator=(const OpenScope&) = delete;
  frmMain& f;
  bool go = false;
};

CommandOutcome frmMain::DoOpen() {
  CommandScope scope;
  const OpenScope open(*this);
  if (!open.go) return CommandOutcome::Cancelled();
  auto chosen = ChooseFile(dialogs, FileDialogKind::Open,
                           {"Open Configuration File", LastPath, LastFileName, OpenFileFilter()});
  if (!chosen) return CommandOutcome::Cancelled();
  return scope.Finish(LoadFile(*chosen));
}

CommandOutcome frmMain::OpenFile(const std::string& path) {
  CommandScope scope;
  const OpenScope open(*this);
  if (!open.go) return CommandOutcome::Cancelled();
  return scope.Finish(LoadFile(path));
}

CommandOutcome frmMain::OpenBytes(const std::string& bytes, const std::string& name,
                                  const UnitModel& model) {
  CommandScope scope;
  const OpenScope open(*this);
  if (!open.go) return CommandOutcome::Cancelled();
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not opened");
  Guard("frmMain", "MenuFileOpen_Click", [&] {
    outcome = LoadConfigurationFile(*this, name, &bytes, &model);
    if (!outcome.done()) return;
    // The configuration has no file of its own: a following Save asks for one.
    txtFileName.setText("");
    if (UnitConnected && !WriteLocked) cmdPut.setEnabled(true);
  });
  return scope.Finish(outcome);
}

CommandOutcome frmMain::LoadFile(const std::string& path) {
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not opened");
  Guard("frmMain", "MenuFileOpen_Click", [&] {
    outcome = LoadConfigurationFile(*this, path);
    if (!outcome.done()) return;
    // Temporary files that cut-off saves left beside the file go, whichever
    // file of the folder they were saving.
    std::string name, folder, extension;
    if (BreakDown(path, name, folder, extension)) RemoveLeftOverSaves(folder);
    // After the load: a model switch clears the file name box, and the box
    // must name the file that a following Save writes to.
    RememberFile(*this, path);
    if (UnitConnected && !WriteLocked) cmdPut.setEnabled(true);
  });
  return outcome;
}

void frmMain::MenuFileSave_Click() {
  Finished(Command::Save, DoSave());
}

CommandOutcome frmMain::DoSave() {
  CommandScope scope;
  Handler handler("frmMain", "MenuFileSave_Click");
  CommandOutcome outcome = CommandOutcome::Failed(FailureKind::Error, "the file was not saved");
  // A name of the other model's extension (kept from before a model switch)
  // is not written over: Save As asks for a name that fits.
  if (txtFileName.text().empty() || NamesOtherModel(*this, LastFileName)) {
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
  std::optional<std::string> chosen;
  for (;;) {
    chosen = ChooseFile(dialogs, FileDialogKind::Save,
                        {"Save Configuration File", LastPath, LastFileName,
                         SelectedModel().fileFilter});
    if (!chosen) return CommandOutcome::Cancelled();
    // A name typed without an extension gets the model's: the extension is
    // what the open dialog lists the file by.
    std::string name, folder, extension;
    if (BreakDown(*chosen, name, folder, extension) && extension.empty())
      *chosen += SelectedModel().extension;
    // The extension tells the model when the file is opened again: under the
    // other model's extension this configuration would open as that model.
    // The user is told which extension it needs and asked again.
    if (!NamesOtherModel(*this, *chosen)) break;
    const UnitModel& model = SelectedModel();
    dialogs.MsgBox("A " + ModelButton(model.type).caption() +
                       " configuration is saved in a file ending \"" + model.extension +
                       "\"; \"" + *chosen +
                       "\" would open as the other model. Please choose another name.",
                   Buttons::OK, Icon::Exclamation, kTitle);
  }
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
