// frmMain: the main window without pixels. It owns every control (the
// settings of Model plus the labels, frames, buttons and pages around them),
// the two images, the window flags and the remembered file location, and
// wires each control's events to its handler in one place (WireEvents).
//
// The handlers are spread over files by subject:
//   frmMain.cpp          controls, captions and layout, event wiring
//   Startup.cpp          Form_Load, ClearForm, Form_Unload
//   ZonePages.cpp        lstMode_Click and the trigger / sounder handlers
//   UnitType.cpp         optLC5_Click, optVI10_Click, LC5_Enable, LC5_Disable
//   UnitCalls.cpp        the unit-wide call handlers
//   Validation.cpp       key filters, RIC checks, paste rules
//   UnitCommands.cpp     connect, read, write, verify, tuning (over services/UnitService)
//   FileCommands.cpp     the File menu and the configuration files
//   Report.cpp           the report's values, for report/ConfigurationReport
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Version.h"
#include "codec/EEpromLayout.h"
#include "codec/Model.h"
#include "codec/UnitModels.h"
#include "controls/Controls.h"
#include "controls/MenuItem.h"
#include "editor/CommandOutcome.h"
#include "errors/ErrorReporter.h"
#include "link/FTDI.h"
#include "link/UnitProtocol.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"
#include "services/ConfigFiles.h"
#include "services/UnitService.h"

namespace zu10 {

constexpr const char* kTitle = "ZU10-Zez";
// Connect's message for a unit that does not answer the presence probe.
constexpr const char* kNoAnswer =
    "The unit did not answer. Please check that it is switched on and connected.";
constexpr uint32_t kRed = 255, kGreen = 65280;
// The Write button's tooltip, and its tooltip on a unit whose configuration
// may not be written.
constexpr const char* kWriteTip = "Send configuration data to VI10";
constexpr const char* kWriteLockedTip =
    "Writing is locked on this unit: its configuration can be read and verified, not written";
// Pages of the outer tab control SSTab1.
constexpr int kTabInfo = 0, kTabGeneral = 1, kTabInputs = 3, kTabBattery = 5, kTabEng = 6,
              kTabHelp = 7;

// The outside world that frmMain talks to.
struct Ports {
  Dialogs& dialogs;
  UserSettings& settings;
  Clock& clock;
  std::unique_ptr<FtDevice> device;  // the unit's USB UART backend
};

// The controls of one zone page that are not settings.
struct ZonePage {
  Frame frmCtk;            // container of the whole zone page
  Label lblContact;        // header "IN<n> - <group>"
  Label lblDlyTime;        // "Entry/Exit Delay" / "Exit Delay" / "Entry Delay"
  Frame frmNO, frmNC;      // trigger frames
  PushButton cmdCpyNO2NC;  // "Copy details from top to bottom"
};

// The non-setting controls of one trigger frame (NO or NC) of one zone.
struct TriggerPage {
  Label lblFilter;
  Frame frmSndr;     // sounder group
  Label lblSndrDly;  // "Delay"
  Label lblSndr;     // "Time"
  Frame frmPage;     // paging group
  Label lblDly;      // "Delay"
  Label lblRepTime;  // "Repeat Time"
};

class frmMain;

// Defers the unsaved-changes comparison to the end of a scope that sets many
// controls (clearing, interpreting): one comparison instead of thousands.
class ModifiedHold {
 public:
  explicit ModifiedHold(frmMain& f);
  ~ModifiedHold();
  ModifiedHold(const ModifiedHold&) = delete;
  ModifiedHold& operator=(const ModifiedHold&) = delete;

 private:
  frmMain& f_;
};

// The text that names what an interpretation could not show; empty when
// everything was shown.
std::string UnreadMessage(const Model::UnreadValues& unread);

class frmMain : public Model {
 public:
  explicit frmMain(Ports ports);
  ~frmMain() override;

  Dialogs& dialogs;
  UserSettings& userSettings;
  Clock& clock;
  FTDI Usb;
  UnitService Unit{Usb};  // the unit services over Usb

  // ---- Area outside the tabs
  Label Label21, lblBusy, lblConnected, lblVersion, lblDated;
  Label lblTuning;  // the test modulation that is on, while one is
  Picture Image1;
  PushButton cmdConnect, cmdGet, cmdVerify, cmdPut, cmdReset;
  ProgressBar pb100;
  Timer tmrConnect;
  Label Caption;                    // the window's title bar text
  Geometry window{0, 0, 800, 600};  // position and size in pixels
  bool minimized = false;

  // ---- File menu
  MenuItem MenuFile, MenuFileNew, MenuFileOpen, MenuFileSave, MenuFileSaveAs, Sep0, MenuFileReport,
      Sep1, MenuFileExit;

  // ---- Outer tabs and the Info, General and Help pages
  TabControl SSTab1;
  Picture Image2;
  Frame frmVersion;
  Label Label60;
  TextBox txtDebugStatement;
  Label Label24, Label29, Label2, Label6, Label7;
  TextBox txtFileName;
  std::array<TextBox, 3> txtVer;
  OptionButton optLC5, optVI10;
  // The model option button of a model, and the model selected.
  OptionButton& ModelButton(UnitType type) { return type == UnitType::LC5 ? optLC5 : optVI10; }
  const UnitModel& SelectedModel() const {
    return ModelOf(optLC5.value() ? UnitType::LC5 : UnitType::VI10);
  }
  Label RichTextBox1;  // rich text (HTML) of the Help page

  // ---- Inputs page: zone tabs and zone pages
  TabControl SSTab2;
  std::array<ZonePage, 10> zone;
  std::array<TriggerPage, 10> pageNO, pageNC;
  TriggerPage& Page(int nc, int k) {
    return nc ? pageNC.at(static_cast<size_t>(k)) : pageNO.at(static_cast<size_t>(k));
  }

  // ---- Battery page
  Frame frmBtyConditions, frmBtyMessage;
  Label lblBtyLvl, lblBtyChkTime, lblBtyFailCnt, lblBtyRepTime;

  // ---- Eng page
  Frame frmTuning, frmRstCall, frmSrvCall, frmDup;
  std::array<PushButton, 6> cmdPreamble;
  Label lblTempChkNew, lblTempCal, lblTempChk, lblSrvRepTime, lblNORep, lblDupRepTime;

  // ---- Window state
  bool UnitConnected = false;
  bool WriteLocked = false;
  // The link setting the device was made from ("auto", "ftdi", ...); empty
  // when the device came without one and Connect opens it as it is. With a
  // setting, Connect asks which unit when the link reaches several.
  std::string LinkSetting;
  // The link the device talks through now: LinkSetting, or the setting that
  // names the unit chosen last (every command then talks to that unit).
  std::string UnitLink;
  std::string LastPath, LastFileName, LastReportName;
  std::string LastReportPath;  // the full path of the last report written
  // Asks the view to close the window (File / Exit); the view then calls Form_Unload.
  std::function<void()> CloseWindow;
  // The maker's web address named in the incompatible-layout message.
  std::string MakerWebAddress = "www.lumacor.example";

  // Every control, for views and tests (name and index identify each),
  // containers before what they hold; the menu items sit in MenuFile. The
  // title bar text Caption is no control of the window and is not listed.
  std::vector<Control*> AllControls();
  // A control by name and index (-1 for single controls); null if none.
  Control* FindControl(const std::string& name, int index = -1);

  // ---- Start-up and shut-down
  void Form_Load();
  void Form_Unload();
  void ClearForm();

  // ---- Zone pages, triggers, sounders
  void lstMode_Click(int k);
  void chkNOPage_Click(int k);
  void chkNCPage_Click(int k);
  void lstNORepCnt_Click(int k);
  void lstNCRepCnt_Click(int k);
  void chkNOSndr_Click(int k);
  void chkNCSndr_Click(int k);
  void lstNOType_Click(int k);
  void lstNCType_Click(int k);
  void ShowSounderNO(int k);
  void ShowSounderNC(int k);
  void HideSounderNO(int k);
  void HideSounderNC(int k);
  void HideSounder(int k);
  void cmdCpyNO2NC_Click(int k);
  void lstDupCnt_Click();

  // ---- Unit type
  void optLC5_Click();
  void optVI10_Click();
  // Asks before a model switch drops unsaved changes; on Cancel selects
  // `previous` again and answers false.
  bool MaySwitchModel(OptionButton& previous);
  void LC5_Enable();
  void LC5_Disable();

  // Set by the view's state: tells what a reaction to the user's change did
  // to other settings (the status bar shows it).
  std::function<void(const std::string& text)> ReactionNote;

  // ---- Unit-wide calls
  void chkBtyEnable_Click();
  void chkInSrvEnable_Click();
  void lstBtyType_Click();
  void lstRstType_Click();
  void lstSrvType_Click();

  // ---- Input validation (key codes in and out; 0 refuses the key)
  void txtNOMsg_KeyPress(int k, int& keyAscii);
  void txtNCMsg_KeyPress(int k, int& keyAscii);
  void txtBtyMsg_KeyPress(int& keyAscii);
  void txtRstMsg_KeyPress(int& keyAscii);
  void txtSrvMsg_KeyPress(int& keyAscii);
  void txtNORIC_KeyPress(int k, int& keyAscii);
  void txtNCRIC_KeyPress(int k, int& keyAscii);
  void txtBtyRIC_KeyPress(int& keyAscii);
  void txtRstRIC_KeyPress(int& keyAscii);
  void txtSrvRIC_KeyPress(int& keyAscii);
  void txtTempCal_KeyPress(int& keyAscii);
  void txtNORIC_Validate(int k, bool& cancel);
  void txtNCRIC_Validate(int k, bool& cancel);
  void txtBtyRIC_Validate(bool& cancel);
  void txtRstRIC_Validate(bool& cancel);
  void txtSrvRIC_Validate(bool& cancel);
  void txtTempCal_Validate(bool& cancel);
  bool ValidNumeric(int keyAscii);
  bool RICinvalid(const std::string& text);
  // The command a pack is for: each checks the RICs as far as it must.
  enum class PackFor { Save, Write, Verify };
  // The RIC check before packing. Every RIC must fit its seven store bytes
  // (at most seven digits); Write also refuses a RIC that is no valid RIC
  // where the unit sends the call (a trigger with paging ticked, an enabled
  // battery or in-service call, the reset call). A refusal names the field,
  // brings it into view and says that nothing was saved or sent; false then.
  // Otherwise every RIC field shows its seven digits.
  bool RICsPack(PackFor purpose);
  // What every command that packs (Write, Verify, Save) does first: checks the
  // RICs, packs both images, and warns once about repeat times that had to be
  // cut. False (nothing packed) when a RIC is refused or the pack failed.
  bool PackForCommand(PackFor purpose);
  // Brings a field into view: its outer page, its zone page (-1: none), and
  // the focus through FocusField.
  void ShowField(Control& field, int tab, int zoneTab);
  // Set by the view: puts the keyboard focus into a control's widget.
  std::function<void(Control&)> FocusField;
  // The key filter and the leave-the-field check of a guarded text box, found
  // by the field itself (views call these for every key typed and when the
  // focus is about to leave a field). Other fields take every key and never
  // cancel.
  void KeyPress(TextBox& field, int& keyAscii);
  void Validate(TextBox& field, bool& cancel);
  // The text a field takes for a change that did not come through typed keys
  // (paste, drop): message fields keep at most 80 characters and, for a
  // numeric pager, only ValidNumeric characters; RIC fields and txtTempCal
  // keep digits only; no field keeps a character without a Windows-1252 byte.
  std::string AcceptUserText(TextBox& field, const std::string& proposed);
  // The part of an insertion into a field (paste, drop, an input method's
  // text) that the field takes, by the same rules; around is the length of
  // the text the insertion joins, which a message counts toward its 80
  // characters. The text already in the field is never filtered.
  std::string AcceptInsertedText(TextBox& field, const std::string& inserted, size_t around);

  // ---- Commands: each returns what it came to, after showing its messages;
  // the buttons and menu items run them and the command line calls them.
  // The handlers of the buttons, the menu items and the connection timer
  // pass each outcome on to CommandFinished (a view says there what just
  // happened); ConnectionLost is the timer's finding that the unit no longer
  // answers. index is the tuning button's index, else -1.
  enum class Command { Connect, Read, Write, Verify, Tune, New, Open, Save, SaveAs, Report,
                       ConnectionLost };
  std::function<void(Command, int index, const CommandOutcome&)> CommandFinished;
  void Finished(Command command, const CommandOutcome& outcome, int index = -1) {
    if (CommandFinished) CommandFinished(command, index, outcome);
  }
  CommandOutcome DoConnect();
  CommandOutcome DoRead();
  CommandOutcome DoWrite();
  CommandOutcome DoVerify();
  CommandOutcome DoTune(int index);
  CommandOutcome DoNew();
  CommandOutcome DoOpen();    // asks for the file (cancelled with the dialog)
  CommandOutcome DoSave();    // as Save As when the window names no file yet
  CommandOutcome DoSaveAs();  // asks for the file
  CommandOutcome DoReport();  // asks for the report file

  // ---- Connection and unit commands
  void cmdConnect_Click();
  // Picks the unit Connect talks to: with several units on LinkSetting the
  // user chooses one (the last choice offered first, and remembered); with one
  // or none the link setting's own device. False when the user cancels.
  bool ChooseUnit();
  bool Connected();
  bool GetVersion();
  // What identifying a unit sets in the window: the layout in force (and the
  // controls SetVersionNow shows for it), the version lines and Write's lock.
  // A command that fails after an identification puts back what it found
  // (RestoreIdentity), so that a later Save or Write uses what the window
  // held before.
  struct IdentityState {
    bool oldLayout = false;
    std::array<std::string, 3> lines;
    bool writeLocked = false;
  };
  IdentityState SavedIdentity() const;
  void RestoreIdentity(const IdentityState& saved);
  void SetVersionNow();  // SetVersion: shows the temperature controls of the layout in force
  void ConnectEnable();
  void ConnectDisable();
  void tmrConnect_Timer();
  void cmdGet_Click();
  // Reads the unit's memories into the images given (scratch images: Read
  // applies them only when the transfer was whole); tells what went wrong.
  LinkOutcome GetEEpromAndStore(EEprom& eeprom, Store& store);
  void cmdPut_Click();
  LinkOutcome PutEEprom();
  void cmdVerify_Click();
  LinkOutcome VerifyEEpromAndStore();
  void cmdPreamble_Click(int index);
  // The test modulation last sent (the cmdPreamble index, 0 for none): shown
  // in lblTuning while on, ended by ConnectDisable before it lets the unit go.
  int TestModulation = 0;
  void ShowTestModulation(int index);
  // The unit was lost while the test modulation index was on: it is taken to
  // be on still (ended by the next Normal Operation, disconnect or exit) and
  // lblTuning says that the transmitter may still be in it.
  void ShowTestModulationUnsure(int index);
  // Shut-down: ends a test modulation that is on (sending "0", then "R"),
  // unless KeepTestModulation says it is to stay on (zu10 tune).
  void ReleaseUnit();
  bool KeepTestModulation = false;

  // After Read and Open: one message naming the calls, settings and RICs
  // that the last interpretation could not show as the images hold them.
  void ShowUnread();

  // ---- Unsaved changes
  // True when the settings differ from what the last New, Open, Save or
  // Read left (a model switch starts from the defaults); the view shows it
  // in the title. Write leaves it: the marker tells whether the file holds
  // the settings, whatever the unit holds.
  bool Modified() const { return modified_; }
  // Set by the view: called whenever Modified() changes.
  std::function<void()> ModifiedChanged;
  // The settings now match a file or the unit: the point Modified() compares with.
  void MarkUnmodified();
  // Before a command that replaces the settings: with unsaved changes asks
  // "Save changes to NAME?" (Save, Discard, Cancel). Save runs Save (Save As
  // when there is no file name). True when the command may go on: nothing
  // to lose, saved, or discarded; false on Cancel or a save that did not
  // happen. A discard holds until the command ends (DiscardEnds).
  bool MayDropChanges();
  void DiscardEnds() { discardApproved_ = false; }
  // The window is about to close (File / Exit, the close box): true when it
  // may, after the question above.
  bool Form_QueryUnload();
  // Set by GetVersion when the user kept unsaved settings instead of the
  // model switch that a unit of the other model asks for.
  bool ModelSwitchRefused = false;

  // ---- File menu and configuration files
  void MenuFileNew_Click();
  void MenuFileOpen_Click();
  // Open without its dialog: a file named on the command line or chosen
  // from the recent files. It asks about unsaved changes as Open does.
  CommandOutcome OpenFile(const std::string& path);
  // Opens the bytes of a configuration file already read (standard input)
  // as Open opens a file called name, taking them as model when their own
  // lines name no model; the window then names no file.
  CommandOutcome OpenBytes(const std::string& bytes, const std::string& name,
                           const UnitModel& model);
  // What the last file opened was warned about, by kind, in the order the
  // window tells it: the values it could not show as read (the box that
  // ShowUnread shows), then the values whose interpretation reported errors
  // (told by the error reporter only). Empty after a file that failed to load.
  std::vector<FileWarning> FileWarnings;
  void MenuFileSave_Click();
  void MenuFileSaveAs_Click();
  void MenuFileExit_Click();
  void WriteProfile(const std::string& path);
  void ReadProfile(const std::string& path);

  // ---- Report
  void MenuFileReport_Click();
  bool GenerateReport(const std::string& path);  // true when the file was written
  // Writes the report to path: done, or failed (FileUnwritable) with the
  // system's reason after showing it.
  CommandOutcome WriteReportFile(const std::string& path);
  // The report's bytes as its file holds them, written nowhere.
  std::string ReportBytes();

 private:
  // Open's question about unsaved changes, held until the file is in.
  struct OpenScope;
  // Loads the file at path once the question has been answered.
  CommandOutcome LoadFile(const std::string& path);
  void BuildControls();
  void BuildInfoAndGeneralPages();
  void BuildZonePage(int k);
  void BuildTrigger(int nc, int k);
  void BuildBatteryPage();
  void BuildEngPage();
  void BuildCallRow(CallRef c, Frame* frame, std::array<int, 4> x);
  template <class C>
  C& Make(C& c, const std::string& name, int index, Geometry g, Control* parent, int page = -1);
  void WireEvents();
  void ShowIncompatibleLayout();
  friend EEpromInterpretation InterpretEEprom(frmMain& f);
  // Sets a value and runs the control's handler once, whether or not the
  // value changed (a change runs it through the control's own event).
  static void SelectAndRun(ListBox& box, int row);
  static void CheckAndRun(CheckBox& box, int value);

  // Each NO / NC twin is written once; the named handlers are thin wrappers.
  void PageClick(int nc, int k);
  void RepCntClick(int nc, int k);
  void SndrClick(int nc, int k);
  void TypeClick(int nc, int k);
  void SetSounderShown(int nc, int k, bool shown);
  void CallEnableClick(int call);
  void CallTypeClick(int call);
  void MessageKeyPress(const char* procedure, TextBox& msg, const ListBox& type, int& keyAscii);
  void DigitKeyPress(const char* procedure, int& keyAscii);
  void RICValidate(const char* procedure, TextBox& ric, bool& cancel);
  // The characters of a message that a numeric pager can show, in their order.
  std::string NumericOnly(const std::string& text);
  // A numeric pager type keeps only what NumericOnly keeps of its message;
  // when that removes characters, ReactionNote names the message (name).
  void KeepNumericOnly(TextBox& msg, const std::string& name);
  std::optional<std::string> KeptOfInsert(TextBox& field, const std::string& inserted,
                                          size_t around);
  struct GuardedField;
  std::vector<GuardedField> GuardedFields();

  // Unsaved changes: the settings' state as text, the state last marked
  // unmodified, and a hold that defers the comparison while a command sets
  // many controls at once (ModifiedHold).
  friend class ModifiedHold;
  std::string SettingsState();
  void UpdateModified();
  void WatchSettings();
  std::string unmodifiedState_;
  bool tracking_ = false;
  bool modified_ = false;
  int holdModified_ = 0;
  bool discardApproved_ = false;
  bool revertingModel_ = false;

  std::vector<Control*> controls_;
  std::map<std::pair<std::string, int>, Control*> byName_;  // FindControl's index

  // The reporter this window made at its load, when no program context had one.
  std::unique_ptr<ProgramContext> ownContext_;
};

// The window's interpretation of its main image: the codec's (whose dump goes
// to the log only with the wire trace on), then the window's answer to the
// layout found: a layout of neither kind is told to the user and a connected
// unit is let go; a known one shows its temperature controls. Every caller
// that holds a frmMain gets this one rather than the codec's.
EEpromInterpretation InterpretEEprom(frmMain& f);

}  // namespace zu10
