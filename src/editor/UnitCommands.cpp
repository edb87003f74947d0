// Connection, identification, Read, Write, Verify and the tuning buttons: the
// exchanges with the unit. Each command opens the link, does its exchange
// while the window is blocked (only lblBusy and pb100 are repainted) and
// closes the link again.
#include <array>
#include <optional>
#include <sstream>

#include "codec/EEpromLayout.h"
#include "codec/Image.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "frmMain";
constexpr const char* kCommsTitle = "Communications Error";

constexpr uint8_t kProbe = 0x14, kPresent = 0x11, kAck = 0x06;
constexpr int16_t kProbeByteMs = 2500;
// A unit that keeps sending without ever answering 0x11 is given up after
// this long in all, on the device's clock.
constexpr uint64_t kProbeTotalMs = 5000;
constexpr int16_t kByteMs = 250;         // read bytes, check bytes, store bytes of Verify
constexpr int16_t kVerifyMainMs = 2500;  // main-block bytes of Verify
constexpr int16_t kStoreAckMs = 2000;    // every acknowledgement but the old main block's
constexpr int kPacket = 64;
constexpr int kOldMain = 512, kCurrentMain = 448;
constexpr int kOldCompared = 440;  // old layout: main bytes compared one by one

constexpr const char* kVersionOnConnect =
    "Lumacor returned incorrect or missing version information ...";
constexpr const char* kVersionOnCommand =
    "Incorrect or missing version information from the Lumacor ... is the correct unit type "
    "selected?";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The progress bar during a transfer: its value is set for every byte, and the
// view is asked to repaint only when the whole percentage it shows changes.
class Progress {
 public:
  Progress(ProgressBar& bar, int total) : bar_(bar), total_(total) {
    bar_.setValue(0);
    bar_.setVisible(true);
    bar_.refresh();
  }
  void Show(int count) {
    const double value = count * 100.0 / total_;
    bar_.setValue(value);
    const int shown = static_cast<int>(value);
    if (shown != shown_) {
      shown_ = shown;
      bar_.refresh();
    }
  }

 private:
  ProgressBar& bar_;
  int total_;
  int shown_ = 0;
};

// What every transfer starts with: the block sizes of the layout in force, the
// progress bar from 0 (4608 bytes in all under the old layout) and the busy caption.
struct Transfer {
  Transfer(frmMain& f, const char* caption, int currentLayoutTotal)
      : old(f.OldEEpromLayout),
        mainBytes(old ? kOldMain : kCurrentMain),
        storeBytes(old ? kStoreSize : kCurrentStoreSize),
        progress(f.pb100, old ? 4608 : currentLayoutTotal) {
    f.lblBusy.setCaption(caption);
    f.lblBusy.refresh();
  }
  const bool old;
  const int mainBytes, storeBytes;
  Progress progress;
};

// Receives count bytes into dest, the first counting as `first` of the
// progress. False when a byte did not come in time.
bool ReceiveInto(FTDI& usb, uint8_t* dest, int count, int first, Progress& progress) {
  for (int i = 0; i < count; ++i) {
    const int b = usb.UsbRx(kByteMs);
    if (b < 0) return false;
    dest[i] = static_cast<uint8_t>(b);
    progress.Show(first + i);
  }
  return true;
}

// The two check bytes of a block, low byte first; none on a time-out.
std::optional<uint16_t> ReceiveCheck(FTDI& usb) {
  const int low = usb.UsbRx(kByteMs);
  if (low < 0) return std::nullopt;
  const int high = usb.UsbRx(kByteMs);
  if (high < 0) return std::nullopt;
  return static_cast<uint16_t>(low | high << 8);
}

void TraceImage(const EEprom& image) {
  if (!Reporter().traceEnabled) return;
  std::istringstream dump(DisplayEEprom(image));
  for (std::string row; std::getline(dump, row);) Reporter().log(row);
}

// Opens the unit's link with the wire trace that the environment or the
// per-user setting "WireTrace" asks for.
bool OpenLink(frmMain& f) {
  f.Usb.WireTrace = WireTraceFromEnvironment() ||
                    f.userSettings.GetSetting(kTitle, "Settings", "WireTrace", "0") == "1";
  return f.Usb.UsbOpen();
}

// Shows the busy label with a caption and repaints it while the window is blocked.
void ShowBusy(frmMain& f, const std::string& caption) {
  f.lblBusy.setCaption(caption);
  f.lblBusy.setVisible(true);
  f.lblBusy.refresh();
}

// The start of Read, Write and Verify: open the link and identify the unit.
// False after the message and a disconnect when the identification fails;
// false too when the unit turned out to be of the other model, whose
// selection has just dropped the connection and closed the link.
bool IdentifyForTransfer(frmMain& f, Handler& h) {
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
    return false;
  return identified && !(wasConnected && !f.UnitConnected);
}
}  // namespace

// ---- Connection and identification

void frmMain::cmdConnect_Click() {
  Handler h(kModule, "cmdConnect_Click");
  if (UnitConnected) {
    h.Step([&] { ConnectDisable(); });
    return;
  }
  bool opened = false;
  if (!h.Step([&] { opened = OpenLink(*this); })) return;
  if (!opened) {
    dialogs.MsgBox("Unable to find device", Buttons::OK, Icon::None, kTitle);
    return;
  }
  h.Step([&] { ShowBusy(*this, "CONNECTING"); }) && h.Step([&] {
    if (!Connected()) {
      ConnectDisable();
      return;
    }
    if (GetVersion()) {
      ConnectEnable();
    } else {
      dialogs.MsgBox(kVersionOnConnect, Buttons::OK, Icon::Information, kTitle);
      ConnectDisable();
    }
  });
  // Also after a step that failed for good: the link must not stay open.
  h.Step([&] {
    lblBusy.setVisible(false);
    Usb.UsbClose();
  });
}

bool frmMain::Connected() {
  bool present = false;
  Guard(kModule, "Connected", [&] {
    Usb.UsbOutput(ByteText(kProbe));
    const uint64_t start = Usb.device().NowMs();
    for (;;) {
      const int b = Usb.UsbRx(kProbeByteMs);
      if (b < 0) return;
      if (b == kPresent) {
        present = true;
        return;
      }
      if (Usb.device().NowMs() - start >= kProbeTotalMs) {
        Reporter().log("+++ No presence answer among the unit's bytes, probe given up");
        return;
      }
    }
  });
  return present;
}

bool frmMain::GetVersion() {
  bool result = false;
  Guard(kModule, "GetVersion", [&] {
    Usb.UsbOutput("v");
    std::array<std::string, 3> lines;
    for (std::string& line : lines) line = Usb.RxString();
    const std::string& version = lines[0];
    const std::string& compiled = lines[1];
    const std::string& layout = lines[2];
    if (!version.empty() && !compiled.empty() && !layout.empty()) {
      OldEEpromLayout = Contains(version, "1.14");
      SetVersionNow();
      bool known = true;
      if (StartsWith(version, "Lumacor-5 Version ")) {
        if (!optLC5.value()) optLC5.setValue(true);
      } else if (StartsWith(version, "Lumacor-10 Version ")) {
        if (!optVI10.value()) optVI10.setValue(true);
      } else {
        known = false;
      }
      if (known && StartsWith(compiled, "Compiled on ") &&
          StartsWith(layout, "EEprom Layout Version ")) {
        WriteLocked = Contains(layout, "Fitted");
        result = true;
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) txtVer[i].setText(lines[i]);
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
    Usb.UsbOutput("R");
    Usb.UsbClose();
    UnitConnected = false;
    cmdConnect.setCaption("&Connect");
    cmdConnect.setTooltip("Connect to Lumacor");
    lblConnected.setCaption("Disconnected");
    lblConnected.setBackColor(kRed);
    for (PushButton* b : {&cmdGet, &cmdPut, &cmdVerify, &cmdReset}) b->setEnabled(false);
    for (PushButton& b : cmdPreamble) b.setEnabled(false);
    tmrConnect.setEnabled(false);
  });
}

void frmMain::tmrConnect_Timer() {
  Handler h(kModule, "tmrConnect_Timer");
  h.Step([&] {
    OpenLink(*this);
    if (!Connected()) cmdConnect_Click();
  });
  h.Step([&] { Usb.UsbClose(); });
}

// ---- Read

void frmMain::cmdGet_Click() {
  Handler h(kModule, "cmdGet_Click");
  const bool wasConnected = UnitConnected;
  bool go = IdentifyForTransfer(*this, h);
  go = go && h.Step([&] {
    ShowBusy(*this, "");
    Reporter().log("++ Get EEprom");
  });
  go = go && h.Step([&] { GetEEpromAndStore(); });
  go = go && h.Step([&] {
    if (InterpretEEprom(*this)) InterpretStore(*this);
  });
  h.Step([&] {
    lblBusy.setVisible(false);
    Usb.UsbClose();
  });
  // The layout check may have let the unit go; otherwise the connected state
  // is shown again with the flags just read.
  if (go && !(wasConnected && !UnitConnected)) h.Step([&] { ConnectEnable(); });
}

void frmMain::GetEEpromAndStore() {
  Guard(kModule, "GetEEpromAndStore", [&] {
    Transfer t(*this, "READING", 4352);
    const bool old = t.old;
    const int mainBytes = t.mainBytes, storeBytes = t.storeBytes;
    Progress& progress = t.progress;
    auto commsFailure = [&] {
      dialogs.MsgBox(
          "Comms failure while getting EEprom(s), please check Port, cables and connections",
          Buttons::OK, Icon::Critical, kCommsTitle);
      pb100.setVisible(false);
    };
    // One block and its check value; false on a time-out.
    auto block = [&](uint8_t* dest, int count, int first, const char* what) {
      if (!ReceiveInto(Usb, dest, count, first, progress)) return false;
      const std::optional<uint16_t> check = ReceiveCheck(Usb);
      if (!check) return false;
      if (*check != BlockCrc(dest, static_cast<size_t>(count)))
        dialogs.MsgBox(
            std::string("CRC failure while getting ") + what + ", please retry the operation",
            Buttons::OK, Icon::Critical, kCommsTitle);
      return true;
    };
    Usb.UsbOutput("#");
    if (!block(EEpromImage.data(), mainBytes, 1, "EEprom") ||
        !block(StoreImage.data(), storeBytes, mainBytes + 1, "Serial EEprom")) {
      commsFailure();
      return;
    }
    if (!old) {
      Usb.UsbOutput("$");
      if (!block(EEpromImage.data() + kPersistentStart, kEEpromSize - kPersistentStart,
                 kCurrentMain + kCurrentStoreSize + 1, "persistent EEprom")) {
        commsFailure();
        return;
      }
    }
    pb100.setVisible(false);
  });
}

// ---- Write and Verify

void frmMain::cmdPut_Click() {
  Handler h(kModule, "cmdPut_Click");
  bool packed = false;
  bool go = IdentifyForTransfer(*this, h);
  go = go && h.Step([&] { ShowBusy(*this, ""); });
  go = go && h.Step([&] { packed = PackForCommand(); }) && packed;
  go = go && h.Step([&] {
    Reporter().log("++ Put EEprom");
    PutEEprom();
  });
  h.Step([&] { lblBusy.setVisible(false); });
  if (go)
    h.Step([&] {
      if (InterpretEEprom(*this)) InterpretStore(*this);
    });
  h.Step([&] { Usb.UsbClose(); });
}

void frmMain::PutEEprom() {
  Guard(kModule, "PutEEprom", [&] {
    Transfer t(*this, "WRITING", 4288);
    const bool old = t.old;
    const int mainBytes = t.mainBytes, storeBytes = t.storeBytes;
    Progress& progress = t.progress;
    auto acknowledged = [&](int16_t timeoutMs) { return Usb.UsbRx(timeoutMs) == kAck; };
    // Sends a block in 64-byte packets, each answered by an acknowledgement.
    auto packets = [&](const uint8_t* data, int count, int progressBase, int16_t ackMs) {
      for (int at = 0; at < count; at += kPacket) {
        for (int i = at; i < at + kPacket; ++i) {
          Usb.UsbOutput(ByteText(data[i]));
          progress.Show(progressBase + i);
        }
        if (!acknowledged(ackMs)) return false;
      }
      return true;
    };
    Usb.UsbOutput("!");
    const bool ok = (old || acknowledged(kStoreAckMs)) &&
                    packets(EEpromImage.data(), mainBytes, 1, old ? kByteMs : kStoreAckMs) &&
                    packets(StoreImage.data(), storeBytes, mainBytes, kStoreAckMs);
    if (!ok)
      dialogs.MsgBox("Missing/bad response while putting EEprom", Buttons::OK, Icon::None, kTitle);
    pb100.setVisible(false);
    pb100.setValue(0);
  });
}

void frmMain::cmdVerify_Click() {
  Handler h(kModule, "cmdVerify_Click");
  bool packed = false;
  bool go = IdentifyForTransfer(*this, h);
  go = go && h.Step([&] { packed = PackForCommand(); }) && packed;
  go = go && h.Step([&] {
    ShowBusy(*this, "");
    Reporter().log("++ Verify EEprom");
  });
  go = go && h.Step([&] {
    if (VerifyEEpromAndStore())
      dialogs.MsgBox("EEprom and Store contents verified correctly", Buttons::OK, Icon::None,
                     kTitle);
    else
      dialogs.MsgBox("Failure on verification", Buttons::OK, Icon::Exclamation, kTitle);
  });
  h.Step([&] {
    lblBusy.setVisible(false);
    Usb.UsbClose();
  });
}

bool frmMain::VerifyEEpromAndStore() {
  bool result = true;
  const bool completed = Guard(kModule, "VerifyEEpromAndStore", [&] {
    Transfer t(*this, "VERIFYING", 4288);
    const bool old = t.old;
    const int mainBytes = t.mainBytes, storeBytes = t.storeBytes;
    Progress& progress = t.progress;
    auto commsFailure = [&] {
      dialogs.MsgBox(
          "Comms failure while verifying EEprom(s), please check Port, cables and connections",
          Buttons::OK, Icon::Critical, kCommsTitle);
      pb100.setVisible(false);
      result = false;
    };
    // The check value the unit sends must be that of the image's own bytes.
    auto checkMatches = [&](const uint8_t* image, int count) {
      const std::optional<uint16_t> check = ReceiveCheck(Usb);
      if (!check) return false;
      if (*check != BlockCrc(image, static_cast<size_t>(count))) result = false;
      return true;
    };
    Usb.UsbOutput("#");
    for (int k = 0; k < mainBytes; ++k) {
      const int b = Usb.UsbRx(kVerifyMainMs);
      if (b < 0) return commsFailure();
      if (b != EEpromImage[k]) {
        if (!old) {
          result = false;
        } else if (k < kOldCompared) {
          Reporter().log("+++ Verification ERROR in eeProm");
          TraceImage(EEpromImage);
          result = false;
        }
      }
      progress.Show(k + 1);
    }
    if (!checkMatches(EEpromImage.data(), mainBytes)) return commsFailure();
    for (int j = 0; j < storeBytes; ++j) {
      const int b = Usb.UsbRx(kByteMs);
      if (b < 0) return commsFailure();
      if (b != StoreImage[j]) {
        if (old) Reporter().log("+++ Verification ERROR in SerialEEprom");
        result = false;
      }
      progress.Show(j + mainBytes + 1);
    }
    if (!checkMatches(StoreImage.data(), storeBytes)) return commsFailure();
    pb100.setVisible(false);
  });
  return completed && result;
}

// ---- Tuning

void frmMain::cmdPreamble_Click(int index) {
  Handler h(kModule, "cmdPreamble_Click");
  h.Step([&] { OpenLink(*this); });
  h.Step([&] { Usb.UsbOutput(ByteText(static_cast<uint8_t>('0' + index))); });
  h.Step([&] { Usb.UsbClose(); });
  if (index == 0) h.Step([&] { ConnectDisable(); });
}

}  // namespace zu10
