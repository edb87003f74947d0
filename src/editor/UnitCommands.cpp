// Connection, identification, Read, Write, Verify and the tuning buttons. The
// exchanges themselves are the unit protocol's; here each command opens the
// link, runs them while the window is blocked (only lblBusy and pb100 are
// repainted), shows what they came to and closes the link again.
#include "codec/EEpromLayout.h"
#include "codec/Image.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "frmMain";
constexpr const char* kCommsTitle = "Communications Error";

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
  Transfer(frmMain& f, const char* caption) : progress(f.pb100) {
    f.lblBusy.setCaption(caption);
    f.lblBusy.refresh();
  }
  Progress progress;
};

// Opens the unit's link with the wire trace that the environment or the
// per-user setting "WireTrace" asks for.
bool OpenLink(frmMain& f) {
  f.Usb.WireTrace = WireTraceFromEnvironment() ||
                    f.userSettings.GetSetting(kTitle, "Settings", "WireTrace", "0") == "1";
  return f.Unit.Open().done();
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
// selection has just dropped the connection and closed the link.
CommandOutcome IdentifyForTransfer(frmMain& f, Handler& h) {
  const bool wasConnected = f.UnitConnected;
  bool identified = false;
  if (!h.Step([&] {
        OpenLink(f);
        identified = f.GetVersion();
        if (!identified) {
          f.dialogs.MsgBox(kVersionOnCommand, Buttons::OK, Icon::Information, kTitle);
          f.ConnectDisable();
        }
      }))
    return Failed(FailureKind::Error, "the identification failed");
  if (!identified) return Failed(FailureKind::BadIdentification, kVersionOnCommand);
  if (wasConnected && !f.UnitConnected)
    return Failed(FailureKind::OtherModel, "the unit is of the other model");
  return CommandOutcome::Done();
}

const char* BlockName(UnitBlock block) {
  switch (block) {
    case UnitBlock::Main:
      return "EEprom";
    case UnitBlock::Store:
      return "Serial EEprom";
    case UnitBlock::Persistent:
      return "persistent EEprom";
    case UnitBlock::None:
      break;
  }
  return "";
}

// What a transfer's link outcome means for the command.
CommandOutcome OutcomeOf(const LinkOutcome& link) {
  switch (link.result) {
    case LinkResult::Done:
      return CommandOutcome::Done();
    case LinkResult::TimeOut:
      return Failed(FailureKind::TimeOut,
                    std::string("the unit stopped sending in the ") + BlockName(link.block) +
                        " block");
    case LinkResult::BadCheckValue:
      return Failed(FailureKind::BadCheckValue,
                    std::string("wrong check value of the ") + BlockName(link.badBlocks.front()) +
                        " block");
    case LinkResult::Refused:
    case LinkResult::MissingAck:
      return Failed(FailureKind::Refused,
                    (link.result == LinkResult::Refused ? "refused packet " : "no answer to packet ") +
                        std::to_string(link.packet));
    case LinkResult::VerifyMismatch:
      return Failed(FailureKind::VerifyMismatch, "the unit holds other settings");
    case LinkResult::NoDevice:
      return Failed(FailureKind::NoDevice, "Unable to find device");
    case LinkResult::NoAnswer:
      return Failed(FailureKind::NoAnswer, "the unit did not answer the presence probe");
    case LinkResult::BadIdentification:
      return Failed(FailureKind::BadIdentification, kVersionOnCommand);
  }
  return Failed(FailureKind::Error, "unknown link outcome");
}

// What packing for Write and Verify came to: done, stopped by a setting, or
// done with repeat times cut (the message has been shown).
CommandOutcome Pack(frmMain& f, Handler& h) {
  bool packed = false;
  if (!h.Step([&] { packed = f.PackForCommand(); }))
    return Failed(FailureKind::Error, "packing failed");
  if (!packed) return Failed(FailureKind::InvalidSettings, "the settings could not be packed");
  return CommandOutcome::Done();
}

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
  bool opened = false;
  if (!h.Step([&] { opened = OpenLink(*this); }))
    return scope.Finish(Failed(FailureKind::Error, "the link could not be opened"));
  if (!opened) {
    dialogs.MsgBox("Unable to find device", Buttons::OK, Icon::None, kTitle);
    return scope.Finish(Failed(FailureKind::NoDevice, "Unable to find device"));
  }
  CommandOutcome outcome = Failed(FailureKind::Error, "the connection failed");
  h.Step([&] { ShowBusy(*this, "CONNECTING"); }) && h.Step([&] {
    if (!Connected()) {
      ConnectDisable();
      outcome = Failed(FailureKind::NoAnswer, "the unit did not answer the presence probe");
      return;
    }
    if (GetVersion()) {
      ConnectEnable();
      outcome = CommandOutcome::Done();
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
  return scope.Finish(outcome);
}

bool frmMain::Connected() {
  bool present = false;
  Guard(kModule, "Connected", [&] { present = Unit.Probe().done(); });
  return present;
}

bool frmMain::GetVersion() {
  bool result = false;
  Guard(kModule, "GetVersion", [&] {
    const Identification id = Unit.Identify();
    if (id.complete) {
      OldEEpromLayout = id.oldLayout;
      SetVersionNow();
      // Selecting the other model runs its click handler, which clears the
      // settings (and lets a connected unit go).
      if (id.model) {
        OptionButton& button = ModelButton(id.model->type);
        if (!button.value()) button.setValue(true);
      }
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
    // the link sends on that link.
    OpenLink(*this);
    Unit.Reset();
    Unit.Close();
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
      cmdConnect_Click();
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
  const bool wasConnected = UnitConnected;
  CommandOutcome outcome = IdentifyForTransfer(*this, h);
  bool go = outcome.done() && h.Step([&] {
    ShowBusy(*this, "");
    Reporter().log("++ Get EEprom");
  });
  go = go && h.Step([&] { outcome = OutcomeOf(GetEEpromAndStore()); });
  go = go && h.Step([&] {
    if (InterpretEEprom(*this))
      InterpretStore(*this);
    else if (outcome.done())
      outcome = Failed(FailureKind::UnknownLayout, "the unit's images hold an unknown layout");
  });
  h.Step([&] {
    lblBusy.setVisible(false);
    Unit.Close();
  });
  // The layout check may have let the unit go; otherwise the connected state
  // is shown again with the flags just read.
  if (go && !(wasConnected && !UnitConnected)) h.Step([&] { ConnectEnable(); });
  if (outcome.done() && !go) outcome = Failed(FailureKind::Error, "the read failed");
  return scope.Finish(outcome);
}

LinkOutcome frmMain::GetEEpromAndStore() {
  LinkOutcome link;
  link.result = LinkResult::TimeOut;
  Guard(kModule, "GetEEpromAndStore", [&] {
    Transfer t(*this, "READING");
    link = Unit.Read(EEpromImage, StoreImage, OldEEpromLayout, t.progress.Report());
    // A wrong check value is told for each block; the read went on.
    for (UnitBlock block : link.badBlocks)
      dialogs.MsgBox(std::string("CRC failure while getting ") + BlockName(block) +
                         ", please retry the operation",
                     Buttons::OK, Icon::Critical, kCommsTitle);
    if (link.result == LinkResult::TimeOut)
      dialogs.MsgBox(
          "Comms failure while getting EEprom(s), please check Port, cables and connections",
          Buttons::OK, Icon::Critical, kCommsTitle);
    pb100.setVisible(false);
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
  CommandOutcome outcome = IdentifyForTransfer(*this, h);
  bool go = outcome.done() && h.Step([&] { ShowBusy(*this, ""); });
  if (go) {
    outcome = Pack(*this, h);
    go = outcome.done();
  }
  go = go && h.Step([&] {
    Reporter().log("++ Put EEprom");
    outcome = OutcomeOf(PutEEprom());
  });
  h.Step([&] { lblBusy.setVisible(false); });
  if (go)
    h.Step([&] {
      if (InterpretEEprom(*this)) InterpretStore(*this);
    });
  h.Step([&] { Unit.Close(); });
  if (outcome.done() && !go) outcome = Failed(FailureKind::Error, "the write failed");
  if (outcome.done()) outcome = RepeatTimesOutcome(*this);
  return scope.Finish(outcome);
}

LinkOutcome frmMain::PutEEprom() {
  LinkOutcome link;
  link.result = LinkResult::MissingAck;
  Guard(kModule, "PutEEprom", [&] {
    Transfer t(*this, "WRITING");
    link = Unit.Write(EEpromImage, StoreImage, OldEEpromLayout, t.progress.Report());
    if (!link.done())
      dialogs.MsgBox("Missing/bad response while putting EEprom", Buttons::OK, Icon::None, kTitle);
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
  CommandOutcome outcome = IdentifyForTransfer(*this, h);
  bool go = outcome.done();
  if (go) {
    outcome = Pack(*this, h);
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
  if (outcome.done()) outcome = RepeatTimesOutcome(*this);
  return scope.Finish(outcome);
}

LinkOutcome frmMain::VerifyEEpromAndStore() {
  LinkOutcome link;
  link.result = LinkResult::TimeOut;
  const bool completed = Guard(kModule, "VerifyEEpromAndStore", [&] {
    Transfer t(*this, "VERIFYING");
    link = Unit.Verify(EEpromImage, StoreImage, OldEEpromLayout, t.progress.Report());
    if (link.result == LinkResult::TimeOut)
      dialogs.MsgBox(
          "Comms failure while verifying EEprom(s), please check Port, cables and connections",
          Buttons::OK, Icon::Critical, kCommsTitle);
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
  h.Step([&] { OpenLink(*this); });
  h.Step([&] { Unit.Tune(index); });
  h.Step([&] { Unit.Close(); });
  if (index == 0) h.Step([&] { ConnectDisable(); });
  return scope.Finish(CommandOutcome::Done());
}

}  // namespace zu10
