// Connection, identification, Read, Write, Verify and the tuning buttons. The
// exchanges themselves are the unit protocol's; here each command opens the
// link, runs them while the window is blocked (only lblBusy and pb100 are
// repainted), shows what they came to and closes the link again.
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/EEpromLayout.h"
#include "codec/Image.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "link/FtDevice.h"
#include "link/LinkTable.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "frmMain";
constexpr const char* kCommsTitle = "Communications Error";
// The per-user setting that remembers the unit chosen last among several.
constexpr const char* kLastUnitKey = "LastUnit";

constexpr const char* kNothingChanged = "\n\nNothing was changed.";
// The chip told that it lost bytes of the transfer: the computer was too busy
// to take them, so the cables are not to blame.
constexpr const char* kOverrunWhileGetting =
    "Comms failure while getting EEprom(s): the USB UART lost bytes from the Lumacor because the "
    "computer was too busy to take them in time, please retry the operation";
constexpr const char* kOverrunWhileVerifying =
    "Comms failure while verifying EEprom(s): the USB UART lost bytes from the Lumacor because "
    "the computer was too busy to take them in time, please retry the operation";
constexpr const char* kIncomplete =
    "\n\nThe unit now holds an incomplete configuration and must be written again.";

constexpr const char* kVersionOnConnect =
    "Lumacor returned incorrect or missing version information ...";
constexpr const char* kVersionOnCommand =
    "Incorrect or missing version information from the Lumacor ... is the correct unit type "
    "selected?";

// The progress bar during a transfer: its value is set for every byte, and the
// view is asked to repaint only when the whole percentage it shows changes.
class Progress {
 public:
  explicit Progress(ProgressBar& bar) : bar_(bar) {
    bar_.setValue(0);
    bar_.setVisible(true);
    bar_.refresh();
  }
  ProgressReport Report() {
    return [this](int count, int total) { Show(count, total); };
  }

 private:
  void Show(int count, int total) {
    const double value = count * 100.0 / total;
    bar_.setValue(value);
    const int shown = static_cast<int>(value);
    if (shown != shown_) {
      shown_ = shown;
      bar_.refresh();
    }
  }
  ProgressBar& bar_;
  int shown_ = 0;
};

// What every transfer starts with: the progress bar from 0 and the busy caption.
struct Transfer {
  Transfer(frmMain& f, TransferKind kind) : progress(f.pb100) {
    f.lblBusy.setCaption(BusyCaption(kind));
    f.lblBusy.refresh();
  }
  Progress progress;
};

// The per-user setting "WireTrace" (the environment can turn the trace on too).
bool WireTraceSetting(frmMain& f) {
  return f.userSettings.GetSetting(kTitle, "Settings", "WireTrace", "0") == "1";
}

// Opens the unit's link with the wire trace that the environment or the
// per-user setting asks for.
bool OpenLink(frmMain& f) {
  f.Unit.wireTraceSetting = WireTraceSetting(f);
  return f.Unit.Open().done();
}

// "Unable to find device", with what each way of reaching a unit tried under
// its details. A chip that was found but could not be opened is what the user
// has to act on: its reason (and fix) follows in the main text.
void ShowNoDevice(frmMain& f, Handler& h) {
  std::string details, seen;
  h.Step([&] {
    if (f.UnitLink.empty()) return;
    const std::vector<LinkFailure> failures = ExplainNoUnit(f.UnitLink);
    details = LinkFailureText(failures);
    std::vector<LinkFailure> chips;
    std::copy_if(failures.begin(), failures.end(), std::back_inserter(chips),
                 [](const LinkFailure& failure) { return failure.chipSeen; });
    seen = LinkFailureText(chips);
  });
  std::string text = "Unable to find device";
  if (!seen.empty()) {
    if (seen.back() == '\n') seen.pop_back();
    text += "\n\n" + seen;
  }
  if (details.empty())
    f.dialogs.MsgBox(text, Buttons::OK, Icon::None, kTitle);
  else
    f.dialogs.DetailedMsgBox(text, Buttons::OK, Icon::None, kTitle, details);
}

// Shows the busy label with a caption and repaints it while the window is blocked.
void ShowBusy(frmMain& f, const std::string& caption) {
  f.lblBusy.setCaption(caption);
  f.lblBusy.setVisible(true);
  f.lblBusy.refresh();
}

CommandOutcome Failed(FailureKind kind, std::string text) {
  return CommandOutcome::Failed(kind, std::move(text));
}

// The start of Read, Write and Verify: open the link and identify the unit.
// Done, or failed after the message and a disconnect when the identification
// fails; failed too when the unit turned out to be of the other model, whose
// selection has just dropped the connection and closed the link: the user is
// told why the window changed (done: "read", "written", "verified").
CommandOutcome IdentifyForTransfer(frmMain& f, Handler& h, const char* done) {
  const bool wasConnected = f.UnitConnected;
  const UnitType before = f.SelectedModel().type;
  bool identified = false;
  if (!h.Step([&] {
        OpenLink(f);
        identified = f.GetVersion();
        if (!identified) {
          // A user who kept unsaved settings rather than switch to the
          // unit's model has been asked already: the unit is only let go.
          if (!f.ModelSwitchRefused)
            f.dialogs.MsgBox(kVersionOnCommand, Buttons::OK, Icon::Information, kTitle);
          f.ConnectDisable();
        }
      }))
    return Failed(FailureKind::Error, "the identification failed");
  if (!identified && f.ModelSwitchRefused) return CommandOutcome::Cancelled();
  if (!identified) return Failed(FailureKind::BadIdentification, kVersionOnCommand);
  if (wasConnected && !f.UnitConnected) {
    const UnitType now = f.SelectedModel().type;
    if (now != before)
      h.Step([&] {
        const std::string unit = f.ModelButton(now).caption();
        f.dialogs.MsgBox("The unit is a " + unit + ", not a " + f.ModelButton(before).caption() +
                             ". The window now shows a new " + unit +
                             " configuration and the unit was disconnected.\n\nNothing was " +
                             done + ". Connect again to work with this unit.",
                         Buttons::OK, Icon::Information, kTitle);
      });
    return Failed(FailureKind::OtherModel, "the unit is of the other model");
  }
  return CommandOutcome::Done();
}

// What packing for Write and Verify came to: done, stopped by a setting, or
// done with repeat times cut (the message has been shown).
CommandOutcome Pack(frmMain& f, Handler& h, frmMain::PackFor purpose) {
  bool packed = false;
  if (!h.Step([&] { packed = f.PackForCommand(purpose); }))
    return Failed(FailureKind::Error, "packing failed");
  if (!packed) return Failed(FailureKind::InvalidSettings, "the settings could not be packed");
  return CommandOutcome::Done();
}

// The RIC check of a command that talks to the unit, before it does.
CommandOutcome RICsOutcome(frmMain& f, Handler& h, frmMain::PackFor purpose) {
  bool fit = false;
  if (!h.Step([&] { fit = f.RICsPack(purpose); }))
    return Failed(FailureKind::Error, "the RIC check failed");
  if (!fit) return Failed(FailureKind::InvalidSettings, "a RIC cannot be sent");
  return CommandOutcome::Done();
}

// How a unit is remembered: its chip's serial number, else its link.
std::string UnitKey(const UnitPort& unit) {
  return unit.serial.empty() ? unit.link : unit.serial;
}

// A unit as the choice offers it: serial number and port.
std::string UnitItem(const UnitPort& unit) {
  return unit.serial.empty() ? unit.port : unit.serial + "  (" + unit.port + ")";
}

// Talks through the link from now on (a new device only when it changes).
void UseLink(frmMain& f, const std::string& link) {
  if (f.UnitLink == link) return;
  f.Usb.UseDevice(MakeDevice(link));
  f.UnitLink = link;
}

// Keeps what the window held before a command identifies the unit, and puts
// it back when the command ends in a way that must leave it unchanged.
class IdentityHold {
 public:
  explicit IdentityHold(frmMain& f) : f_(f), saved_(f.SavedIdentity()) {}
  // Puts back what the window held unless the outcome keeps what the
  // identification found: a whole command, a failed identification (its
  // lines are shown), a model switch the user accepted (the window starts
  // from that model's defaults) and a write that has changed the unit.
  void Finish(const CommandOutcome& outcome) {
    switch (outcome.kind) {
      case FailureKind::None:
        if (outcome.result == CommandResult::Done) return;
        break;
      case FailureKind::BadIdentification:
      case FailureKind::OtherModel:
      case FailureKind::PartlyWritten:
        return;
      default:
        break;
    }
    f_.RestoreIdentity(saved_);
  }

 private:
  frmMain& f_;
  frmMain::IdentityState saved_;
};

CommandOutcome RepeatTimesOutcome(const frmMain& f) {
  if (f.CutRepeatTimes.empty()) return CommandOutcome::Done();
  return Failed(FailureKind::RepeatTimesCut, "repeat times were stored as 0");
}
}  // namespace

// ---- Connection and identification

void frmMain::cmdConnect_Click() {
  Finished(Command::Connect, DoConnect());
}

CommandOutcome frmMain::DoConnect() {
  CommandScope scope;
  Handler h(kModule, "cmdConnect_Click");
  if (UnitConnected) {
    h.Step([&] { ConnectDisable(); });
    return scope.Finish(CommandOutcome::Done());
  }
  bool chosen = false;
  if (!h.Step([&] { chosen = ChooseUnit(); }))
    return scope.Finish(Failed(FailureKind::Error, "the unit could not be chosen"));
  if (!chosen) return scope.Finish(CommandOutcome::Cancelled());
  bool opened = false;
  if (!h.Step([&] { opened = OpenLink(*this); }))
    return scope.Finish(Failed(FailureKind::Error, "the link could not be opened"));
  if (!opened) {
    ShowNoDevice(*this, h);
    return scope.Finish(Failed(FailureKind::NoDevice, "Unable to find device"));
  }
  CommandOutcome outcome = Failed(FailureKind::Error, "the connection failed");
  IdentityHold identity(*this);
  h.Step([&] { ShowBusy(*this, "CONNECTING"); }) && h.Step([&] {
    if (!Connected()) {
      ConnectDisable();
      dialogs.MsgBox(kNoAnswer, Buttons::OK, Icon::Exclamation, kTitle);
      outcome = Failed(FailureKind::NoAnswer, "the unit did not answer the presence probe");
      return;
    }
    if (GetVersion()) {
      ConnectEnable();
      outcome = CommandOutcome::Done();
    } else if (ModelSwitchRefused) {
      // The user kept unsaved settings instead of the unit's model.
      ConnectDisable();
      outcome = CommandOutcome::Cancelled();
    } else {
      dialogs.MsgBox(kVersionOnConnect, Buttons::OK, Icon::Information, kTitle);
      ConnectDisable();
      outcome = Failed(FailureKind::BadIdentification, kVersionOnConnect);
    }
  });
  // Also after a step that failed for good: the link must not stay open.
  h.Step([&] {
    lblBusy.setVisible(false);
    Unit.Close();
  });
  identity.Finish(outcome);
  return scope.Finish(outcome);
}

bool frmMain::ChooseUnit() {
  if (LinkSetting.empty()) return true;
  if (UnitLink.empty()) UnitLink = LinkSetting;  // the device was made from it
  std::vector<UnitPort> units = ListUnits(LinkSetting);
  if (units.size() < 2) {
    UseLink(*this, LinkSetting);
    return true;
  }
  const std::string last = userSettings.GetSetting(kTitle, "Settings", kLastUnitKey, "");
  std::stable_partition(units.begin(), units.end(),
                        [&](const UnitPort& u) { return !last.empty() && UnitKey(u) == last; });
  std::vector<std::string> items;
  for (const UnitPort& unit : units) items.push_back(UnitItem(unit));
  const std::optional<std::size_t> pick = dialogs.ChooseItem(
      kTitle, "Several units are connected. Choose the unit to connect to:", items);
  if (!pick || *pick >= units.size()) return false;
  const UnitPort& unit = units[*pick];
  userSettings.SaveSetting(kTitle, "Settings", kLastUnitKey, UnitKey(unit));
  UseLink(*this, unit.link);
  return true;
}

bool frmMain::Connected() {
  bool present = false;
  Guard(kModule, "Connected", [&] { present = Unit.Probe().done(); });
  return present;
}

frmMain::IdentityState frmMain::SavedIdentity() const {
  IdentityState saved;
  saved.oldLayout = OldEEpromLayout;
  for (size_t i = 0; i < txtVer.size(); ++i) saved.lines[i] = txtVer[i].text();
  saved.writeLocked = WriteLocked;
  return saved;
}

void frmMain::RestoreIdentity(const IdentityState& saved) {
  Guard(kModule, "RestoreIdentity", [&] {
    WriteLocked = saved.writeLocked;
    for (size_t i = 0; i < txtVer.size(); ++i) txtVer[i].setText(saved.lines[i]);
    if (OldEEpromLayout == saved.oldLayout) return;
    OldEEpromLayout = saved.oldLayout;
    SetVersionNow();
  });
}

bool frmMain::GetVersion() {
  bool result = false;
  ModelSwitchRefused = false;
  Guard(kModule, "GetVersion", [&] {
    const Identification id = Unit.Identify();
    // Each line that did not come in time is told, in the order they were awaited.
    for (int i = 0; i < id.linesTimedOut; ++i)
      dialogs.MsgBox("Comms timeout while getting Version", Buttons::OK, Icon::None, kTitle);
    if (id.complete) {
      OldEEpromLayout = id.oldLayout;
      SetVersionNow();
      // Selecting the other model runs its click handler, which clears the
      // settings (and lets a connected unit go). With unsaved changes it
      // asks first; a user who keeps them keeps the other button selected.
      if (id.model) {
        OptionButton& button = ModelButton(id.model->type);
        if (!button.value()) button.setValue(true);
        ModelSwitchRefused = !button.value();
      }
      // The kept settings keep the identification lines they belong to.
      if (ModelSwitchRefused) return;
      if (id.done()) {
        WriteLocked = id.writeLocked;
        result = true;
      }
    }
    for (size_t i = 0; i < id.lines.size(); ++i) txtVer[i].setText(id.lines[i]);
  });
  return result;
}

void frmMain::ConnectEnable() {
  Guard(kModule, "ConnectEnable", [&] {
    UnitConnected = true;
    cmdConnect.setCaption("Dis&connect");
    cmdConnect.setTooltip("Disconnect from Lumacor");
    lblConnected.setCaption("Connected");
    lblConnected.setBackColor(kGreen);
    cmdGet.setEnabled(true);
    cmdPut.setEnabled(!WriteLocked);
    cmdPut.setTooltip(WriteLocked ? kWriteLockedTip : kWriteTip);
    cmdVerify.setEnabled(true);
    cmdReset.setEnabled(true);
    for (PushButton& b : cmdPreamble) b.setEnabled(true);
    tmrConnect.setEnabled(true);
  });
}

void frmMain::ConnectDisable() {
  Guard(kModule, "ConnectDisable", [&] {
    // The unit is reset; an open that fails because an exchange already holds
    // the link sends on that link. A test modulation is ended first.
    Unit.wireTraceSetting = WireTraceSetting(*this);
    const bool testModulationOn = TestModulation != 0;
    Unit.Release(testModulationOn);
    if (testModulationOn) ShowTestModulation(0);
    UnitConnected = false;
    cmdConnect.setCaption("&Connect");
    cmdConnect.setTooltip("Connect to Lumacor");
    lblConnected.setCaption("Disconnected");
    lblConnected.setBackColor(kRed);
    for (PushButton* b : {&cmdGet, &cmdPut, &cmdVerify, &cmdReset}) b->setEnabled(false);
    cmdPut.setTooltip(kWriteTip);
    for (PushButton& b : cmdPreamble) b.setEnabled(false);
    tmrConnect.setEnabled(false);
  });
}

void frmMain::tmrConnect_Timer() {
  Handler h(kModule, "tmrConnect_Timer");
  h.Step([&] {
    OpenLink(*this);
    if (!Connected()) {
      // The unit went with a test modulation on: the reset that ends it may
      // not have reached the transmitter, so the label stays and says so.
      const int lost = TestModulation;
      cmdConnect_Click();
      if (lost != 0) ShowTestModulationUnsure(lost);
      Finished(Command::ConnectionLost, CommandOutcome::Done());
    }
  });
  h.Step([&] { Unit.Close(); });
}

// ---- Read

void frmMain::cmdGet_Click() {
  Finished(Command::Read, DoRead());
}

CommandOutcome frmMain::DoRead() {
  CommandScope scope;
  Handler h(kModule, "cmdGet_Click");
  // Reading replaces the settings: unsaved changes are asked about first.
  struct DiscardScope {
    frmMain& f;
    ~DiscardScope() { f.DiscardEnds(); }
  } discard{*this};
  bool mayDrop = false;
  if (!h.Step([&] { mayDrop = MayDropChanges(); }))
    return scope.Finish(Failed(FailureKind::Error, "the read failed"));
  if (!mayDrop) return CommandOutcome::Cancelled();
  const bool wasConnected = UnitConnected;
  IdentityHold identity(*this);
  CommandOutcome outcome = IdentifyForTransfer(*this, h, "read");
  bool go = outcome.done() && h.Step([&] {
    ShowBusy(*this, "");
    Reporter().log("++ Get EEprom");
  });
  // The unit's memories arrive in scratch images: only a whole transfer with
  // good check values takes the place of the window's images and is shown.
  // Anything less leaves the images, the settings, the file name and Write's
  // state as they were.
  auto eeprom = std::make_unique<EEprom>(EEpromImage);
  auto store = std::make_unique<Store>(StoreImage);
  go = go && h.Step([&] { outcome = OutcomeOf(GetEEpromAndStore(*eeprom, *store)); });
  go = go && outcome.done();
  bool interpreted = false;
  go = go && h.Step([&] {
    EEpromImage = *eeprom;
    StoreImage = *store;
    ModifiedHold hold(*this);
    interpreted = InterpretEEprom(*this) && InterpretStore(*this);
    if (!interpreted)
      outcome = Failed(FailureKind::UnknownLayout, "the unit's images hold an unknown layout");
    MarkUnmodified();
  });
  h.Step([&] {
    lblBusy.setVisible(false);
    Unit.Close();
  });
  if (interpreted) h.Step([&] { ShowUnread(); });
  // The layout check may have let the unit go; otherwise the connected state
  // is shown again with the flags just read.
  if (go && !(wasConnected && !UnitConnected)) h.Step([&] { ConnectEnable(); });
  if (outcome.done() && !go) outcome = Failed(FailureKind::Error, "the read failed");
  identity.Finish(outcome);
  return scope.Finish(outcome);
}

LinkOutcome frmMain::GetEEpromAndStore(EEprom& eeprom, Store& store) {
  LinkOutcome link;
  link.result = LinkResult::TimeOut;
  Guard(kModule, "GetEEpromAndStore", [&] {
    Transfer t(*this, TransferKind::Read);
    link = Unit.Read(eeprom, store, OldEEpromLayout, t.progress.Report());
    pb100.setVisible(false);
    // A wrong check value is told for each block (the read went on), a
    // time-out once; the last message adds that nothing was changed.
    std::vector<std::string> messages;
    if (link.result == LinkResult::Overrun) messages.push_back(kOverrunWhileGetting);
    if (link.result != LinkResult::Overrun)
      for (UnitBlock block : link.badBlocks)
        messages.push_back(std::string("CRC failure while getting ") + NamesOf(block).message +
                           ", please retry the operation");
    if (link.result == LinkResult::TimeOut)
      messages.push_back(
          "Comms failure while getting EEprom(s), please check Port, cables and connections");
    for (size_t i = 0; i < messages.size(); ++i)
      dialogs.MsgBox(messages[i] + (i + 1 == messages.size() ? kNothingChanged : ""), Buttons::OK,
                     Icon::Critical, kCommsTitle);
  });
  return link;
}

// ---- Write and Verify

void frmMain::cmdPut_Click() {
  Finished(Command::Write, DoWrite());
}

CommandOutcome frmMain::DoWrite() {
  CommandScope scope;
  Handler h(kModule, "cmdPut_Click");
  // A RIC that cannot be sent is told before the unit hears anything.
  CommandOutcome outcome = RICsOutcome(*this, h, PackFor::Write);
  if (!outcome.done()) return scope.Finish(outcome);
  IdentityHold identity(*this);
  outcome = IdentifyForTransfer(*this, h, "written");
  bool go = outcome.done() && h.Step([&] { ShowBusy(*this, ""); });
  if (go) {
    outcome = Pack(*this, h, PackFor::Write);
    go = outcome.done();
  }
  go = go && h.Step([&] {
    Reporter().log("++ Put EEprom");
    outcome = OutcomeOf(PutEEprom());
  });
  h.Step([&] { lblBusy.setVisible(false); });
  if (go)
    h.Step([&] {
      ModifiedHold hold(*this);
      // The unsaved-changes marker follows the file, not the unit: a written
      // unit leaves the file as stale as it was.
      if (InterpretEEprom(*this)) InterpretStore(*this);
    });
  h.Step([&] { Unit.Close(); });
  if (outcome.done() && !go) outcome = Failed(FailureKind::Error, "the write failed");
  identity.Finish(outcome);
  if (outcome.done()) outcome = RepeatTimesOutcome(*this);
  return scope.Finish(outcome);
}

LinkOutcome frmMain::PutEEprom() {
  LinkOutcome link;
  link.result = LinkResult::MissingAck;
  Guard(kModule, "PutEEprom", [&] {
    Transfer t(*this, TransferKind::Write);
    link = Unit.Write(EEpromImage, StoreImage, OldEEpromLayout, t.progress.Report());
    // After an acknowledged packet the unit has begun to store the new
    // configuration: what it holds now is neither the old one nor the new.
    if (!link.done())
      dialogs.MsgBox(std::string("Missing/bad response while putting EEprom") +
                         (PartlyWritten(link) ? kIncomplete : ""),
                     Buttons::OK, Icon::None, kTitle);
    pb100.setVisible(false);
    pb100.setValue(0);
  });
  return link;
}

void frmMain::cmdVerify_Click() {
  Finished(Command::Verify, DoVerify());
}

CommandOutcome frmMain::DoVerify() {
  CommandScope scope;
  Handler h(kModule, "cmdVerify_Click");
  CommandOutcome outcome = RICsOutcome(*this, h, PackFor::Verify);
  if (!outcome.done()) return scope.Finish(outcome);
  IdentityHold identity(*this);
  outcome = IdentifyForTransfer(*this, h, "verified");
  bool go = outcome.done();
  if (go) {
    outcome = Pack(*this, h, PackFor::Verify);
    go = outcome.done();
  }
  go = go && h.Step([&] {
    ShowBusy(*this, "");
    Reporter().log("++ Verify EEprom");
  });
  go = go && h.Step([&] {
    const LinkOutcome link = VerifyEEpromAndStore();
    if (link.done())
      dialogs.MsgBox("EEprom and Store contents verified correctly", Buttons::OK, Icon::None,
                     kTitle);
    else
      dialogs.MsgBox("Failure on verification", Buttons::OK, Icon::Exclamation, kTitle);
    outcome = OutcomeOf(link);
  });
  h.Step([&] {
    lblBusy.setVisible(false);
    Unit.Close();
  });
  if (outcome.done() && !go) outcome = Failed(FailureKind::Error, "the verification failed");
  identity.Finish(outcome);
  if (outcome.done()) outcome = RepeatTimesOutcome(*this);
  return scope.Finish(outcome);
}

LinkOutcome frmMain::VerifyEEpromAndStore() {
  LinkOutcome link;
  link.result = LinkResult::TimeOut;
  const bool completed = Guard(kModule, "VerifyEEpromAndStore", [&] {
    Transfer t(*this, TransferKind::Verify);
    link = Unit.Verify(EEpromImage, StoreImage, OldEEpromLayout, t.progress.Report());
    if (link.result == LinkResult::TimeOut)
      dialogs.MsgBox(
          "Comms failure while verifying EEprom(s), please check Port, cables and connections",
          Buttons::OK, Icon::Critical, kCommsTitle);
    if (link.result == LinkResult::Overrun)
      dialogs.MsgBox(kOverrunWhileVerifying, Buttons::OK, Icon::Critical, kCommsTitle);
    pb100.setVisible(false);
  });
  // A verification that failed for an error has verified nothing.
  if (!completed && link.done()) link.result = LinkResult::VerifyMismatch;
  return link;
}

// ---- Tuning

void frmMain::cmdPreamble_Click(int index) {
  Finished(Command::Tune, DoTune(index), index);
}

CommandOutcome frmMain::DoTune(int index) {
  CommandScope scope;
  Handler h(kModule, "cmdPreamble_Click");
  LinkOutcome sent;
  sent.result = LinkResult::NoDevice;
  h.Step([&] { OpenLink(*this); });
  h.Step([&] {
    sent = Unit.Tune(index);
    // A test modulation is remembered, so that it can be ended before the
    // unit is let go; Normal Operation ends it. One that never reached the
    // unit is not on.
    if (sent.done()) ShowTestModulation(index);
  });
  h.Step([&] { Unit.Close(); });
  if (!sent.done()) ShowNoDevice(*this, h);
  if (index == 0) h.Step([&] { ConnectDisable(); });
  return scope.Finish(sent.done() ? CommandOutcome::Done() : OutcomeOf(sent));
}

void frmMain::ShowTestModulation(int index) {
  Guard(kModule, "ShowTestModulation", [&] {
    TestModulation = index;
    lblTuning.setVisible(index != 0);
    if (index != 0)
      lblTuning.setCaption(cmdPreamble.at(static_cast<size_t>(index)).caption() +
                           " is on. Normal Operation ends it.");
  });
}

void frmMain::ShowTestModulationUnsure(int index) {
  Guard(kModule, "ShowTestModulation", [&] {
    TestModulation = index;
    lblTuning.setVisible(true);
    lblTuning.setCaption(cmdPreamble.at(static_cast<size_t>(index)).caption() +
                         " may still be on: the unit was lost. Connect a unit again and "
                         "choose Normal Operation.");
  });
}

void frmMain::ReleaseUnit() {
  if (TestModulation != 0 && !KeepTestModulation) ConnectDisable();
}

}  // namespace zu10
