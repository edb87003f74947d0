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

constexpr const char* kOpenFilter = "Lumacor Configuration Files (*.VI10;*.LC5)|*.VI10;*.LC5";
constexpr const char* kLC5Filter = "LC5 File (*.LC5)|*.LC5";
constexpr const char* kVI10Filter = "VI10 File (*.VI10)|*.VI10";

// Selecting a model's option button runs the model switch (defaults, and a
// connection dropped) when it was not selected yet.
void SelectModel(frmMain& f, FileModel model) {
  if (model == FileModel::LC5 && !f.optLC5.value()) f.optLC5.setValue(true);
  if (model == FileModel::VI10 && !f.optVI10.value()) f.optVI10.setValue(true);
}

// Loads the file at path into the window. The whole file is read and checked
// before anything changes: a file that cannot be loaded whole gives a message
// naming the file and the fault, and leaves the model, the images, the
// version lines and every setting as they were. True when it was loaded.
bool LoadConfigurationFile(frmMain& f, const std::string& path) {
  bool loaded = false;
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
      return;
    }
    std::string name, folder, extension;
    if (BreakDown(path, name, folder, extension)) SelectModel(f, ModelOfExtension(extension));
    for (size_t i = 0; i < f.txtVer.size(); ++i) f.txtVer[i].setText(content.versionLines[i]);
    std::copy_n(content.eeprom.begin(), kEEpromSize, f.EEpromImage.begin());
    std::copy_n(content.store.begin(), kStoreSize, f.StoreImage.begin());
    loaded = true;
    if (InterpretEEprom(f)) InterpretStore(f);
  });
  return loaded;
}

// Packs the window and writes it to the file at path, keeping the file's
// other sections and keys. The new content is written completely beside the
// old file and then takes its place, so a failed save leaves the old file
// as it was; the failure is shown. True when the file was written.
bool SaveConfigurationFile(frmMain& f, const std::string& path) {
  bool written = false;
  Guard("frmMain", "WriteProfile", [&] {
    if (!f.PackForCommand()) return;
    ConfigContent content;
    for (size_t i = 0; i < f.txtVer.size(); ++i) content.versionLines[i] = f.txtVer[i].text();
    content.eeprom = f.EEpromImage;
    content.store = f.StoreImage;
    try {
      IniFile ini = PathExists(path) ? IniFile::Load(path) : IniFile();
      PutConfiguration(ini, std::string(kTitle) + " " + f.lblVersion.caption(), content);
      ini.Save(path);
      written = true;
    } catch (...) {
      ErrorInfo failure = CurrentError();
      Reporter().ReportError(failure, 0, "frmMain", "WriteProfile");
      f.dialogs.MsgBox(WriteFailureMessage("configuration file", path, failure.description),
                       Buttons::OK, Icon::Critical, kTitle);
    }
    // The window shows what was packed, as after every command that packs.
    if (InterpretEEprom(f)) InterpretStore(f);
  });
  return written;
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
  Handler("frmMain", "MenuFileNew_Click").Step([&] { ClearForm(); });
}

void frmMain::MenuFileOpen_Click() {
  auto chosen = ChooseFile(dialogs, FileDialogKind::Open,
                           {"Open Configuration File", LastPath, LastFileName, kOpenFilter});
  if (!chosen) return;
  Guard("frmMain", "MenuFileOpen_Click", [&] {
    if (!LoadConfigurationFile(*this, *chosen)) return;
    // After the load: a model switch clears the file name box, and the box
    // must name the file that a following Save writes to.
    RememberFile(*this, *chosen);
    if (UnitConnected && !WriteLocked) cmdPut.setEnabled(true);
  });
}

void frmMain::MenuFileSave_Click() {
  Handler handler("frmMain", "MenuFileSave_Click");
  if (txtFileName.text().empty()) {
    handler.Step([&] { MenuFileSaveAs_Click(); });
    return;
  }
  handler.Step([&] { WriteProfile(LastPath + LastFileName); });
}

void frmMain::MenuFileSaveAs_Click() {
  auto chosen = ChooseFile(dialogs, FileDialogKind::Save,
                           {"Save Configuration File", LastPath, LastFileName,
                            optLC5.value() ? kLC5Filter : kVI10Filter});
  if (!chosen) return;
  Guard("frmMain", "MenuFileSaveAs_Click", [&] {
    if (SaveConfigurationFile(*this, *chosen)) RememberFile(*this, *chosen);
  });
}

void frmMain::MenuFileExit_Click() {
  Handler("frmMain", "MenuFileExit_Click").Step([&] {
    if (CloseWindow) CloseWindow();
  });
}

}  // namespace zu10
