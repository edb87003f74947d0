// The configuration report composed from the values it shows. The editor
// fills a ReportSource from its controls, exactly as the window shows them;
// nothing here knows the window.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/ReportWriter.h"

namespace zu10 {

struct ReportCall {
  std::string message;
  CallTexts to;
};

// One trigger of a zone: the Normally-Open or the Normally-Closed one.
struct ReportTrigger {
  std::string caption;  // of the trigger's frame
  std::string filter;
  int firstOnly = 0, complete = 0;
  int sounder = 0;
  std::string sounderDelay, sounderTime;
  int paging = 0;
  std::string delay;
  ReportCall call;
  std::string repeatCount;
  int repeatCountCode = 0;
  std::string repeatTime;
};

struct ReportZone {
  int mode = 0;              // the code of the zone's mode
  std::string heading;       // "ZONE n - (INn)"
  std::string delayLabel;    // the label of the entry / exit delay
  std::string delay;
  std::array<ReportTrigger, 2> triggers;  // NO, NC
};

struct ReportSource {
  std::string heading;  // the model's report heading
  std::string date;     // when the report is made
  std::string programVersion, programDated;
  std::string fileName;
  std::array<std::string, 3> versionLines;

  int pocsagInverted = 0;
  std::string tempCheckInterval;
  int duplicateCountCode = 0;
  std::string duplicateCount, duplicateSpacing;
  ReportCall resetCall;
  int inService = 0;
  ReportCall serviceCall;
  std::string serviceRepeat;

  std::string batteryLevel, batteryInterval, batteryFailures;
  int batteryPaging = 0;
  ReportCall batteryCall;
  std::string batteryRepeat;

  std::vector<ReportZone> zones;  // the model's zones, zone 1 first
};

// Adds the whole report to w.
void ComposeReport(const ReportSource& source, ReportWriter& w);

}  // namespace zu10
