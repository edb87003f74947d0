// File / Report: the editor's side of the configuration report. It reads the
// values straight from the window's controls, so that the report shows
// exactly what the window shows, and hands them to the report's composer.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "files/FileChooser.h"
#include "files/Paths.h"
#include "files/TextFile.h"
#include "report/ConfigurationReport.h"
#include "report/ReportWriter.h"

namespace zu10 {

namespace {

constexpr const char* kReportFilter = "txt (*.txt)|*.txt|All Files (*.*)|*.*";

ReportCall CallOf(const CallRef& call) {
  return {call.Msg.text(), {call.RIC.text(), call.Func.text(), call.Type.text(), call.Baud.text()}};
}

ReportTrigger TriggerOf(frmMain& f, int nc, int k) {
  const TriggerRef t = f.Trigger(nc, k);
  const ZonePage& zone = f.zone.at(static_cast<size_t>(k));
  ReportTrigger r;
  r.caption = (nc ? zone.frmNC : zone.frmNO).caption();
  r.filter = t.Filter.text();
  r.firstOnly = t.FirstOnly.value();
  r.complete = t.Complete.value();
  r.sounder = t.Sndr.value();
  r.sounderDelay = t.SndrDly.text();
  r.sounderTime = t.SndrTime.text();
  r.paging = t.Page.value();
  r.delay = t.Dly.text();
  r.call = CallOf(t.call());
  r.repeatCount = t.RepCnt.text();
  r.repeatCountCode = t.RepCnt.itemData();
  r.repeatTime = t.RepTime.text();
  return r;
}

ReportSource SourceOf(frmMain& f) {
  ReportSource s;
  const UnitModel& model = f.SelectedModel();
  s.heading = model.reportHeading;
  s.date = GeneralDate(f.clock.Now());
  s.programVersion = f.lblVersion.caption();
  s.programDated = f.lblDated.caption();
  s.fileName = f.txtFileName.text();
  for (size_t i = 0; i < f.txtVer.size(); ++i) s.versionLines[i] = f.txtVer[i].text();

  s.pocsagInverted = f.chkPocsInv.value();
  s.tempCheckInterval = f.lstTempChkTime.text();
  s.duplicateCountCode = f.lstDupCnt.itemData();
  s.duplicateCount = f.lstDupCnt.text();
  s.duplicateSpacing = f.lstDupRepTime.text();
  s.resetCall = CallOf(f.RstCall());
  s.inService = f.chkInSrvEnable.value();
  s.serviceCall = CallOf(f.SrvCall());
  s.serviceRepeat = f.lstSrvRepTime.text();

  s.batteryLevel = f.lstBtyLvl.text();
  s.batteryInterval = f.lstBtyChkTime.text();
  s.batteryFailures = f.lstBtyFailCnt.text();
  s.batteryPaging = f.chkBtyEnable.value();
  s.batteryCall = CallOf(f.BtyCall());
  s.batteryRepeat = f.lstBtyRepTime.text();

  for (int k = 0; k < model.zones; ++k) {
    const auto z = static_cast<size_t>(k);
    ReportZone zone;
    zone.mode = f.lstMode.at(z).itemData();
    zone.heading = f.zone.at(z).lblContact.caption();
    zone.delayLabel = f.zone[z].lblDlyTime.caption();
    zone.delay = f.lstDlyTime[z].text();
    zone.triggers = {TriggerOf(f, 0, k), TriggerOf(f, 1, k)};
    s.zones.push_back(std::move(zone));
  }
  return s;
}

}  // namespace

std::string frmMain::ReportBytes() {
  ReportWriter report;
  // A failure while composing ends the report; the lines so far are kept.
  Guard("frmMain", "GenerateReport", [&] { ComposeReport(SourceOf(*this), report); });
  return report.Bytes();
}

CommandOutcome frmMain::WriteReportFile(const std::string& path) {
  const std::string bytes = ReportBytes();
  try {
    ReplaceFile(path, bytes);
    return CommandOutcome::Done();
  } catch (...) {
    ErrorInfo failure = CurrentError();
    Reporter().ReportError(failure, 0, "frmMain", "GenerateReport");
    dialogs.MsgBox(WriteFailureMessage("report file", path, failure.description), Buttons::OK,
                   Icon::Critical, kTitle);
    // The system's reason goes up with the outcome: the command line has no
    // box to show it in.
    return CommandOutcome::Failed(FailureKind::FileUnwritable, failure.description);
  }
}

bool frmMain::GenerateReport(const std::string& path) {
  return WriteReportFile(path).done();
}

void frmMain::MenuFileReport_Click() {
  Finished(Command::Report, DoReport());
}

CommandOutcome frmMain::DoReport() {
  CommandScope scope;
  // The report of a configuration that has a file is offered under the
  // file's name with ".txt"; otherwise under the last report's name.
  std::string offered = LastReportName;
  std::string name, folder, extension;
  if (!txtFileName.text().empty() && BreakDown(LastPath + LastFileName, name, folder, extension)) {
    const std::string::size_type dot = name.rfind('.');
    offered = name.substr(0, dot) + ".txt";
  }
  auto chosen = ChooseFile(dialogs, FileDialogKind::Save,
                           {"Save Report File", LastPath, offered, kReportFilter});
  if (!chosen) return CommandOutcome::Cancelled();
  Handler handler("frmMain", "MenuFileReport_Click");
  if (!handler.Step([&] {
        std::string name, folder, extension;
        if (BreakDown(*chosen, name, folder, extension)) LastReportName = name;
      }))
    return scope.Finish(CommandOutcome::Failed(FailureKind::Error, "the report was not made"));
  CommandOutcome written = CommandOutcome::Failed(FailureKind::Error, "the report was not made");
  handler.Step([&] { written = WriteReportFile(*chosen); });
  if (!written.done()) return scope.Finish(written);
  LastReportPath = *chosen;
  return scope.Finish(CommandOutcome::Done());
}

}  // namespace zu10
