/*
 * Counts the error reporter's reports when a command starts and again when it finishes. A done
 * outcome becomes an Error failure that names the last report.
 */
#include "services/CommandOutcome.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

CommandScope::CommandScope() : reportsBefore_(Reporter().reports().size()) {}

CommandOutcome CommandScope::Finish(CommandOutcome outcome) const {
  const auto& reports = Reporter().reports();
  // A failed or cancelled outcome comes back unchanged and keeps its own kind.
  if (outcome.done() && reports.size() > reportsBefore_) {
    const auto& last = reports.back();
    return CommandOutcome::Failed(FailureKind::Error, "error " + std::to_string(last.error.number) +
                                                          " in " + last.module + "." +
                                                          last.procedure + ": " +
                                                          last.error.description);
  }
  return outcome;
}

}  // namespace zu10
