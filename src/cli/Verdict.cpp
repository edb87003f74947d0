#include "cli/Verdict.h"

namespace zu10::cli {

namespace {

// The one box that a step shows when it succeeds: Verify's confirmation.
constexpr const char* kVerified = "EEprom and Store contents verified correctly";

// The window's own evidence that the step did its work.
bool StepEvidence(Step step, const frmMain& form) {
  switch (step) {
    case Step::Connect:
    case Step::Read:
    case Step::Write:
    case Step::Verify:
      // A unit that is missing or fails identification leaves the window disconnected.
      return form.UnitConnected;
    case Step::Open:
      // Open names the file in the window only when it loaded it.
      return !form.txtFileName.text().empty();
    case Step::Prepare:
    case Step::Tune:
    case Step::Save:
    case Step::Report:
      return true;
  }
  return false;
}

}  // namespace

// Every message the window shows during a step tells of something that went
// wrong (a missing unit, a refused packet, an invalid RIC that stopped the
// packing, a cut repeat time, a file that cannot be read or written), except
// Verify's confirmation, which is the only sign that verification succeeded.
bool Succeeded(Step step, const frmMain& form, const StepTrace& trace) {
  if (trace.reports > 0) return false;
  if (step == Step::Verify) {
    if (trace.boxes.size() != 1 || trace.boxes[0].text != kVerified) return false;
  } else if (!trace.boxes.empty()) {
    return false;
  }
  return StepEvidence(step, form);
}

}  // namespace zu10::cli
