// File / Report: a plain-text summary of the configuration, read straight
// from the window's controls so that it shows exactly what the window shows.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "files/FileChooser.h"
#include "files/Paths.h"
#include "files/TextFile.h"
#include "report/ReportWriter.h"

namespace zu10 {

namespace {

constexpr const char* kReportFilter = "txt (*.txt)|*.txt|All Files (*.*)|*.*";
// Columns where the values of the report's sections start.
constexpr size_t kGeneralColumn = 24;
constexpr size_t kOptionColumn = 40;
constexpr size_t kTempColumn = 44;

CallTexts Texts(const CallRef& call) {
  return {call.RIC.text(), call.Func.text(), call.Type.text(), call.Baud.text()};
}

// One trigger block of zone k: nc 0 is the Normally-Open trigger (PrintNO),
// 1 the Normally-Closed one (PrintNC). An error ends only this block.
void PrintTrigger(frmMain& f, ReportWriter& w, int nc, int k, bool extras) {
  Guard("frmMain", nc ? "PrintNC" : "PrintNO", [&] {
    const TriggerRef t = f.Trigger(nc, k);
    const ZonePage& zone = f.zone.at(static_cast<size_t>(k));
    w.Underlined(kIndent, (nc ? zone.frmNC : zone.frmNO).caption(), '-');
    w.Line(Field(kIndent + "Filter:", kOptionColumn) + t.Filter.text());
    if (extras) {
      w.Line(Field(kIndent + "First Trigger Only:", kOptionColumn) + chk2str(t.FirstOnly.value()));
      w.Line(Field(kIndent + "Always complete paging/sounder:", kOptionColumn) +
             chk2str(t.Complete.value()));
    }
    if (t.Sndr.value() == 1) {
      w.Line(kIndent + "SOUNDER ENABLED");
      w.Line(ValueLine("Delay:", t.SndrDly.text()));
      w.Line(ValueLine("Time:", t.SndrTime.text()));
    }
    if (t.Page.value() == 1) {
      w.Line(kIndent + "PAGING ENABLED");
      w.Line(ValueLine("Delay:", t.Dly.text()));
      w.Line(SendLine(t.Msg.text()));
      w.Line(CallLine(Texts(t.call())));
      w.Line(RepeatLine(t.RepCnt.text(), t.RepCnt.itemData(), t.RepTime.text()));
    }
    w.Blank(2);
  });
}

void PrintNO(frmMain& f, ReportWriter& w, int k, bool extras) {
  PrintTrigger(f, w, 0, k, extras);
}
void PrintNC(frmMain& f, ReportWriter& w, int k, bool extras) {
  PrintTrigger(f, w, 1, k, extras);
}

// The section of zone k; left out when the zone has no mode and neither
// trigger pages or sounds.
void PrintZone(frmMain& f, ReportWriter& w, int k) {
  const size_t z = static_cast<size_t>(k);
  const int mode = f.lstMode.at(z).itemData();
  const bool used = f.chkNOSndr[z].value() == 1 || f.chkNOPage[z].value() == 1 ||
                    f.chkNCSndr[z].value() == 1 || f.chkNCPage[z].value() == 1;
  if (mode == 0 && !used) return;
  w.Banner(f.zone[z].lblContact.caption(), '=');
  if (mode >= 1 && mode <= 4) {  // the modes with an entry or exit delay
    w.Line(kIndent + f.zone[z].lblDlyTime.caption() + " " + f.lstDlyTime[z].text());
    w.Blank();
  }
  if (mode == 0) {
    PrintNO(f, w, k, true);
    PrintNC(f, w, k, true);
  } else if (mode == 1 || mode == 2) {
    PrintNO(f, w, k, false);
    PrintNC(f, w, k, false);
  } else if (mode >= 3 && mode <= 12) {  // odd: triggered by close, even: by open
    if (mode % 2 == 1)
      PrintNO(f, w, k, false);
    else
      PrintNC(f, w, k, false);
  }
}

void PrintCall(ReportWriter& w, const CallRef& call) {
  w.Line(SendLine(call.Msg.text()));
  w.Line(CallLine(Texts(call)));
}

void ComposeReport(frmMain& f, ReportWriter& w) {
  const bool lc5 = f.optLC5.value();
  w.Banner(lc5 ? "Lumacor-5 Configuration Report" : "Lumacor-10 Configuration Report", '=');
  w.Underlined("", "General Details", '=');
  w.Blank();
  w.Line(Field("  Date/Time of Report:", kGeneralColumn) + GeneralDate(f.clock.Now()));
  w.Blank();
  w.Line(Field("  ZU10-Zez:", kGeneralColumn) + f.lblVersion.caption());
  w.Line(Field("", kGeneralColumn) + f.lblDated.caption());
  w.Blank();
  w.Line(Field("  Configuration File:", kGeneralColumn) + f.txtFileName.text());
  w.Blank();
  for (size_t i = 0; i < f.txtVer.size(); ++i)
    w.Line(Field(i == 0 ? "  Firmware:" : "", kGeneralColumn) + f.txtVer[i].text());
  w.Blank(2);

  w.Banner("ENGINEERING OPTIONS", '=');
  if (f.chkPocsInv.value() == 1) {
    w.Line(kIndent + "POCSAG IS INVERTED");
    w.Blank();
  }
  w.Underlined(kIndent, "Temperature Check", '-');
  w.Line(Field(kValueIndent + "Temperature check interval is:", kTempColumn) + "'" +
         f.lstTempChkTime.text() + "'");
  w.Blank();
  if (f.lstDupCnt.itemData() > 0) {
    w.Underlined(kIndent, "Duplicate Transmissions", '-');
    w.Line(ValueLine("Send:", f.lstDupCnt.text() + " @ " + f.lstDupRepTime.text() + " spacing"));
    w.Blank();
  }
  w.Underlined(kIndent, "Reset Call", '-');
  PrintCall(w, f.RstCall());
  w.Blank();
  if (f.chkInSrvEnable.value() == 1) {
    w.Underlined(kIndent, "In Service Call", '-');
    PrintCall(w, f.SrvCall());
    w.Line(ValueLine("Repeat:", "every " + f.lstSrvRepTime.text()));
  }
  w.Blank(2);

  w.Banner("BATTERY MONITORING", '=');
  w.Line(Field(kIndent + "Low Battery Voltage:", kOptionColumn) + f.lstBtyLvl.text() + " volts");
  w.Line(Field(kIndent + "Sample Interval:", kOptionColumn) + f.lstBtyChkTime.text());
  w.Line(Field(kIndent + "Consecutive failures:", kOptionColumn) + f.lstBtyFailCnt.text());
  if (f.chkBtyEnable.value() == 1) {
    w.Line(kIndent + "PAGING ENABLED");
    PrintCall(w, f.BtyCall());
    w.Line(ValueLine("Repeat:", "every " + f.lstBtyRepTime.text()));
  }
  w.Blank(2);

  const int zones = lc5 ? 5 : 10;
  for (int k = 0; k < zones; ++k) PrintZone(f, w, k);
}

}  // namespace

void frmMain::GenerateReport(const std::string& path) {
  ReportWriter report;
  // A failure while composing ends the report; the lines so far are written.
  Guard("frmMain", "GenerateReport", [&] { ComposeReport(*this, report); });
  try {
    report.Save(path);
  } catch (...) {
    ErrorInfo failure = CurrentError();
    Reporter().ReportError(failure, 0, "frmMain", "GenerateReport");
    dialogs.MsgBox(WriteFailureMessage("report file", path, failure.description), Buttons::OK,
                   Icon::Critical, kTitle);
  }
}

void frmMain::MenuFileReport_Click() {
  auto chosen = ChooseFile(dialogs, FileDialogKind::Save,
                           {"Save Report File", LastPath, LastReportName, kReportFilter});
  if (!chosen) return;
  Handler handler("frmMain", "MenuFileReport_Click");
  if (!handler.Step([&] {
        std::string name, folder, extension;
        if (BreakDown(*chosen, name, folder, extension)) LastReportName = name;
      }))
    return;
  handler.Step([&] { GenerateReport(*chosen); });
}

}  // namespace zu10
