/*
 * Builds the plain-text configuration report from a ReportSource into a ReportWriter.
 * ComposeReport writes the general details, engineering options and battery monitoring sections in
 * that order, then hands each zone to PrintZone. PrintZone decides from the zone's mode which
 * trigger blocks PrintTrigger writes. Alignment comes from the column constants here together with
 * the indents and line helpers of ReportWriter.
 */
#include "report/ConfigurationReport.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

// Columns where the values of the report's sections start.
constexpr size_t kGeneralColumn = 24;
// Field pads labels to these widths: "      Filter:" is 13 characters, so it gets 27 blanks and
// its value starts at column 40. A label at least as long as its column is not padded.
constexpr size_t kOptionColumn = 40;
constexpr size_t kTempColumn = 44;

// One trigger block: nc 0 is the Normally-Open trigger (PrintNO), 1 the
// Normally-Closed one (PrintNC). An error ends only this block.
void PrintTrigger(const ReportZone& zone, ReportWriter& w, int nc, bool extras) {
  Guard("frmMain", nc ? "PrintNC" : "PrintNO", [&] {
    // at() throws for any nc other than 0 or 1; 0 selects the NO entry of the two-element array
    // and 1 the NC one.
    const ReportTrigger& t = zone.triggers.at(static_cast<size_t>(nc));
    w.Underlined(kIndent, t.caption, '-');
    w.Line(Field(kIndent + "Filter:", kOptionColumn) + t.filter);
    if (extras) {
      w.Line(Field(kIndent + "First Trigger Only:", kOptionColumn) + chk2str(t.firstOnly));
      w.Line(Field(kIndent + "Always complete paging/sounder:", kOptionColumn) +
             chk2str(t.complete));
    }
    // Only the value 1 enables the sounder or paging lines; any other value leaves them out.
    if (t.sounder == 1) {
      w.Line(kIndent + "SOUNDER ENABLED");
      w.Line(ValueLine("Delay:", t.sounderDelay));
      w.Line(ValueLine("Time:", t.sounderTime));
    }
    if (t.paging == 1) {
      w.Line(kIndent + "PAGING ENABLED");
      w.Line(ValueLine("Delay:", t.delay));
      w.Line(SendLine(t.call.message));
      w.Line(CallLine(t.call.to));
      w.Line(RepeatLine(t.repeatCount, t.repeatCountCode, t.repeatTime));
    }
    w.Blank(2);
  });
}

// The section of a zone; left out when the zone has no mode and neither
// trigger pages or sounds.
void PrintZone(const ReportZone& zone, ReportWriter& w) {
  const int mode = zone.mode;
  bool used = false;
  for (const ReportTrigger& t : zone.triggers) used = used || t.sounder == 1 || t.paging == 1;
  if (mode == 0 && !used) return;
  w.Banner(zone.heading, '=');
  if (mode >= 1 && mode <= 4) {  // the modes with an entry or exit delay
    w.Line(kIndent + zone.delayLabel + " " + zone.delay);
    w.Blank();
  }
  // Mode 0 prints both triggers with their First Trigger Only and complete options; modes 1 and 2
  // print both triggers without those options.
  if (mode == 0) {
    PrintTrigger(zone, w, 0, true);
    PrintTrigger(zone, w, 1, true);
  } else if (mode == 1 || mode == 2) {
    PrintTrigger(zone, w, 0, false);
    PrintTrigger(zone, w, 1, false);
  } else if (mode >= 3 && mode <= 12) {  // odd: triggered by close, even: by open
    // Mode 3 is odd and prints trigger 0 (NO); mode 4 prints trigger 1 (NC). A mode below 0 or
    // above 12 gets only its banner.
    PrintTrigger(zone, w, mode % 2 == 1 ? 0 : 1, false);
  }
}

void PrintCall(ReportWriter& w, const ReportCall& call) {
  w.Line(SendLine(call.message));
  w.Line(CallLine(call.to));
}

}  // namespace

void ComposeReport(const ReportSource& s, ReportWriter& w) {
  w.Banner(s.heading, '=');
  w.Underlined("", "General Details", '=');
  w.Blank();
  w.Line(Field("  Date/Time of Report:", kGeneralColumn) + s.date);
  w.Blank();
  w.Line(Field("  ZU10-Zez:", kGeneralColumn) + s.programVersion);
  w.Line(Field("", kGeneralColumn) + s.programDated);
  w.Blank();
  w.Line(Field("  Configuration File:", kGeneralColumn) + s.fileName);
  w.Blank();
  for (size_t i = 0; i < s.versionLines.size(); ++i)
    w.Line(Field(i == 0 ? "  Firmware:" : "", kGeneralColumn) + s.versionLines[i]);
  w.Blank(2);

  w.Banner("ENGINEERING OPTIONS", '=');
  if (s.pocsagInverted == 1) {
    w.Line(kIndent + "POCSAG IS INVERTED");
    w.Blank();
  }
  w.Underlined(kIndent, "Temperature Check", '-');
  w.Line(Field(kValueIndent + "Temperature check interval is:", kTempColumn) + "'" +
         s.tempCheckInterval + "'");
  w.Blank();
  // A count code of 0 or below leaves the whole duplicates section out.
  if (s.duplicateCountCode > 0) {
    w.Underlined(kIndent, "Duplicate Transmissions", '-');
    w.Line(ValueLine("Send:", s.duplicateCount + " @ " + s.duplicateSpacing + " spacing"));
    w.Blank();
  }
  w.Underlined(kIndent, "Reset Call", '-');
  PrintCall(w, s.resetCall);
  w.Blank();
  if (s.inService == 1) {
    w.Underlined(kIndent, "In Service Call", '-');
    PrintCall(w, s.serviceCall);
    w.Line(ValueLine("Repeat:", "every " + s.serviceRepeat));
  }
  w.Blank(2);

  w.Banner("BATTERY MONITORING", '=');
  w.Line(Field(kIndent + "Low Battery Voltage:", kOptionColumn) + s.batteryLevel + " volts");
  w.Line(Field(kIndent + "Sample Interval:", kOptionColumn) + s.batteryInterval);
  w.Line(Field(kIndent + "Consecutive failures:", kOptionColumn) + s.batteryFailures);
  if (s.batteryPaging == 1) {
    w.Line(kIndent + "PAGING ENABLED");
    PrintCall(w, s.batteryCall);
    w.Line(ValueLine("Repeat:", "every " + s.batteryRepeat));
  }
  w.Blank(2);

  for (const ReportZone& zone : s.zones) PrintZone(zone, w);
}

}  // namespace zu10
