// Start-up, the defaults of every setting, and shut-down.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "codec/Tables.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "files/TextFile.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";
constexpr const char* kSection = "Settings";
constexpr int kTwipsPerPixel = 15;
constexpr long kErrTypeMismatch = 13;
constexpr const char* kDefaultRIC = "0105608";

// A stored window value: a decimal number, blanks around it allowed.
double ParseNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  if (end == begin) throw ZuError(kErrTypeMismatch, "Type mismatch: \"" + text + "\"");
  while (*end == ' ') ++end;
  if (*end != '\0' || !std::isfinite(v))
    throw ZuError(kErrTypeMismatch, "Type mismatch: \"" + text + "\"");
  return v;
}

// The text form of a single-precision number.
std::string SingleText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
  return buf;
}

}  // namespace

void frmMain::Form_Load() {
  // Started outside a program context (the desktop window): the window is
  // the program, and its reporter lives until its unload.
  if (!ReporterExists()) {
    std::string logPath = userSettings.GetSetting(kTitle, kSection, "LogFile", DefaultLogPath());
    ownContext_ = std::make_unique<ProgramContext>(&dialogs, &clock, logPath);
    if (!ownContext_->created()) {
      ownContext_.reset();
      dialogs.MsgBox("Could not initialise error handler.", Buttons::OK, Icon::Critical, kTitle);
      return;
    }
  }
  Handler h(kModule, "Form_Load");
  ModifiedHold hold(*this);
  auto setting = [this](const char* key, const std::string& dflt) {
    return userSettings.GetSetting(kTitle, kSection, key, dflt);
  };
  bool ok = h.Step([&] { Reporter().log("+++ Program started"); }) && h.Step([&] {
    Caption.setCaption(std::string(kTitle) + " " + std::to_string(kVersionMajor) + "." +
                       std::to_string(kVersionMinor));
    lblVersion.setCaption("Version: " + std::to_string(kVersionMajor) + "." +
                          std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision));
    lblDated.setCaption(GeneralDate(clock.ExecutableModified()));
  });
  if (!ok) return;
  // A stored position that is not a number is reported; the window then
  // opens at the default position and start-up goes on.
  window = {0, 0, 800, 600};
  if (!h.Step([&] {
        double left = ParseNumber(setting("MainLeft", "0"));
        double top = ParseNumber(setting("MainTop", "0"));
        window.x = static_cast<int>(std::lround(left / kTwipsPerPixel));
        window.y = static_cast<int>(std::lround(top / kTwipsPerPixel));
      }))
    window.x = window.y = 0;
  ok = h.Step([&] {
    LastPath = setting("Path", "");
    LastFileName = setting("FileName", "");
    MakerWebAddress = setting("MakerWebAddress", MakerWebAddress);
    // Saves that were cut off in the folder of the last file leave their
    // temporary files there; those of a file never saved again would stay.
    if (!LastPath.empty()) RemoveLeftOverSaves(LastPath);
  }) && h.Step([&] {
    SSTab1.setTab(kTabInfo);
    for (int page : {2, 4, 8}) SSTab1.setTabVisible(page, false);
    SSTab2.setTab(0);
    SSTab2.setTabVisible(10, false);
    BAActive = TransitActive = false;
  }) && h.Step([&] { InitialiseMode(lstMode); }) &&
       h.Step([&] {
         FillSettingLists(*this);
         for (int k = 0; k < 10; ++k) {
           const auto i = static_cast<size_t>(k);
           for (TextBox* ric : {&txtNORIC[i], &txtNCRIC[i]}) {
             Geometry g = ric->geometry();
             g.h = 21;
             ric->setGeometry(g);
           }
         }
         for (int k = 1; k < 10; ++k) {
           const Geometry& first = zone[0].frmCtk.geometry();
           zone[static_cast<size_t>(k)].frmCtk.move(first.x, first.y);
         }
         for (CallRef c : {BtyCall(), RstCall(), SrvCall()}) {
           c.RIC.setTooltip("Radio Identity Code (RIC) or CapCode");
           Geometry g = c.RIC.geometry();
           g.h = 21;
           c.RIC.setGeometry(g);
           c.Func.setTooltip("Function Code or Beep Type (A-D)");
           c.Baud.setTooltip("Baud Rate (512/1200/2400)");
           c.Type.setTooltip("Pager Type (Alpha/Numeric)");
         }
         lstTempChkTime.move(lstTempChkTimeNew.geometry().x, lstTempChkTimeNew.geometry().y);
         lblTempChk.move(lblTempChkNew.geometry().x, lblTempChkNew.geometry().y);
       });
  if (!ok) return;
  h.Step([&] { ClearForm(); });
}

void frmMain::ClearForm() {
  ModifiedHold hold(*this);
  Guard(kModule, "ClearForm", [&] {
    txtFileName.setText("");
    for (TextBox& v : txtVer) v.setText("");
    for (int k = 0; k < 10; ++k) {
      const auto i = static_cast<size_t>(k);
      const std::string n = std::to_string(k + 1);
      SelectAndRun(lstMode[i], 0);
      lstDlyTime[i].setListIndex(0);
      for (int nc = 0; nc < 2; ++nc) {
        TriggerRef t = Trigger(nc, k);
        CheckAndRun(t.Page, 1);
        CheckAndRun(t.Sndr, 0);
        t.FirstOnly.setValue(0);
        t.Complete.setValue(0);
        t.RIC.setText(kDefaultRIC);
        t.Func.setListIndex(3);
        t.Msg.setText("Zone " + n + (nc ? " OPEN" : " CLOSED"));
        t.Baud.setListIndex(0);
        SelectAndRun(t.Type, 0);
        t.RepTime.setListIndex(3);
        SelectAndRun(t.RepCnt, 0);
        if (nc == 0) {
          PositionComboBox(lstNOFilter[i], 100, false);
          PositionComboBox(lstNCFilter[i], 100, false);
        }
      }
      for (int nc = 0; nc < 2; ++nc) {
        TriggerRef t = Trigger(nc, k);
        t.Dly.setListIndex(0);
        t.SndrDly.setListIndex(0);
        t.SndrTime.setListIndex(9);
      }
    }

    CheckAndRun(chkBtyEnable, 1);
    txtBtyRIC.setText(kDefaultRIC);
    lstBtyFunc.setListIndex(3);
    txtBtyMsg.setText("Warning: Low Battery");
    lstBtyBaud.setListIndex(0);
    SelectAndRun(lstBtyType, 0);
    lstBtyRepTime.setListIndex(18);
    lstBtyLvl.setListIndex(105);
    lstBtyChkTime.setListIndex(6);
    lstBtyFailCnt.setListIndex(0);
    lstTempChkTimeNew.setListIndex(0);
    lstTempChkTime.setListIndex(6);
    txtRstRIC.setText(kDefaultRIC);
    lstRstFunc.setListIndex(3);
    txtRstMsg.setText("Lumacor Reset");
    lstRstBaud.setListIndex(0);
    SelectAndRun(lstRstType, 0);
    CheckAndRun(chkInSrvEnable, 1);
    txtSrvRIC.setText(kDefaultRIC);
    lstSrvFunc.setListIndex(3);
    txtSrvMsg.setText("Lumacor InService");
    lstSrvBaud.setListIndex(0);
    SelectAndRun(lstSrvType, 0);
    lstSrvRepTime.setListIndex(3);
    lstDupRepTime.setListIndex(0);
    SelectAndRun(lstDupCnt, 0);
    chkPocsInv.setValue(0);
    txtTempCal.setText("20000");
    SetVersionNow();
  });
  // The defaults are a fresh configuration: nothing in them to save.
  MarkUnmodified();
}

void frmMain::Form_Unload() {
  // The transmitter is not left in a test modulation when the program ends.
  Guard(kModule, "Form_Unload", [&] { ReleaseUnit(); });
  Guard(kModule, "Form_Unload", [&] {
    auto save = [this](const char* key, const std::string& value) {
      userSettings.SaveSetting(kTitle, kSection, key, value);
    };
    if (!minimized) {
      save("MainLeft", SingleText(window.x * kTwipsPerPixel));
      save("MainTop", SingleText(window.y * kTwipsPerPixel));
      save("MainWidth", SingleText(window.w * kTwipsPerPixel));
      save("MainHeight", SingleText(window.h * kTwipsPerPixel));
    }
    save("Path", LastPath);
    save("FileName", LastFileName);
    Reporter().log("+++ Program finished");
  });
  // A reporter of the run's program context stays for the rest of the run.
  ownContext_.reset();
}

// Like LC5_Enable and LC5_Disable, a failure here asks the reporter and the
// procedure ends whatever the answer.
void frmMain::SetVersionNow() {
  Handler(kModule, "SetVersion").AskOnce([&] {
    const bool old = OldEEpromLayout;
    lstTempChkTime.setVisible(old);
    lblTempChk.setVisible(old);
    for (Control* c : std::initializer_list<Control*>{&lblTempChkNew, &lstTempChkTimeNew,
                                                      &lblTempCal, &txtTempCal})
      c->setVisible(!old);
  });
}

}  // namespace zu10
