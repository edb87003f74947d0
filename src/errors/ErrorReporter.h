// The program-wide error reporter and trace log.
//
// Every procedure traps its own failures (C++ exceptions) at its boundary and
// hands them to the reporter with its module and procedure name. Event
// handlers ask the user whether to retry the failing step; other procedures
// report and end. Reports and trace lines go to a log file; a log file that
// cannot be opened never stops the program. The log file is kept small: once
// it holds more than kLogLimit bytes it becomes "NAME.1" (replacing the older
// one) and a new file is started.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ports/Clock.h"
#include "ports/Dialogs.h"

namespace zu10 {

// A trapped error: number, description and source (as handed to the reporter).
struct ErrorInfo {
  long number = 0;
  std::string description;
  std::string source;
};

// An error raised inside a procedure. Number 6 is an overflow, 9 a subscript
// out of range, 5 an invalid argument: the conventional numbers.
class ZuError : public std::runtime_error {
 public:
  ZuError(long number, const std::string& description)
      : std::runtime_error(description), number(number) {}
  long number;
};

constexpr long kErrOverflow = 6;
constexpr long kErrRange = 9;
constexpr long kErrInvalid = 5;

class ErrorReporter {
 public:
  struct Report {
    ErrorInfo error;
    int line;
    std::string module;
    std::string procedure;
    bool asked;
  };

  // dialogs may be null: questions are then answered no.
  ErrorReporter(Dialogs* dialogs, Clock* clock, std::string logPath);

  void ReportError(const ErrorInfo& error, int line, const std::string& module,
                   const std::string& procedure, int flags = 1, const std::string& a = "",
                   const std::string& b = "");
  bool ReportErrorAndAsk(const ErrorInfo& error, int line, const std::string& module,
                         const std::string& procedure, int flags = 1, const std::string& a = "",
                         const std::string& b = "");

  // Composes a trace line ("hh:mm:ss message", or " message" without the time)
  // and writes it to the log file. Returns the line.
  std::string log(const std::string& message, bool withTime = true);

  static constexpr std::uintmax_t kLogLimit = 1024 * 1024;

  // Wire and debug traces are written only when asked for.
  bool traceEnabled = true;
  const std::vector<Report>& reports() const { return reports_; }
  // The latest lines written, oldest first: at least the last kKeptLines, so
  // that a program that runs for days (zu10 provision --watch) does not grow.
  static constexpr std::size_t kKeptLines = 10000;
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& logPath() const { return logPath_; }
  void clear() {
    reports_.clear();
    lines_.clear();
  }

 private:
  void write(const std::string& line);
  void OpenLogFile();
  void RotateLogFile();
  Dialogs* dialogs_;
  Clock* clock_;
  std::string logPath_;
  std::ofstream file_;
  bool fileTried_ = false;
  std::uintmax_t logBytes_ = 0;  // size of the log file as far as this reporter knows
  std::vector<Report> reports_;
  std::vector<std::string> lines_;
  // Units served in parallel (zu10 provision) report and log from several
  // threads: each report and line is taken whole.
  std::recursive_mutex mutex_;
};

// MGenericErrorHandler: creation and release of the one program-wide reporter.
// Returns false when the reporter could not be created.
bool GlobalErrorHandlerCreate(Dialogs* dialogs, Clock* clock, const std::string& logPath);
void GlobalErrorHandlerDestroy();
// The program-wide reporter. Before creation (and after release) a silent
// fallback records reports and answers no, so library code never crashes.
ErrorReporter& Reporter();
bool ReporterExists();

// The program context: the one error reporter and log of a run, made when
// the run starts and released when it ends. Every window model and service
// of the run reports through it, so the log file chosen at the start holds
// for everything the run does. A window model started outside any context
// (the desktop window) makes its own at its load and releases it at its
// unload; one started inside a context leaves the context's reporter alone.
class ProgramContext {
 public:
  // dialogs may be null (questions are answered no). created() tells
  // whether the reporter could be made.
  ProgramContext(Dialogs* dialogs, Clock* clock, const std::string& logPath);
  ~ProgramContext();
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;
  bool created() const { return created_; }

 private:
  bool created_;
};

// Default log file: Ovix.dbg in the per-user data folder; empty (no log)
// when there is no such folder.
std::string DefaultLogPath();

// Converts whatever was thrown into the reporter's error record.
ErrorInfo CurrentError();

// Procedure boundary for ordinary procedures: runs body; a failure is reported
// with ReportError under module/procedure and the procedure ends. Returns
// false when the body failed.
bool Guard(const char* module, const char* procedure, const std::function<void()>& body);

// Procedure boundary for event handlers: each Step runs its body; on failure
// the user is asked and, on yes, the same step runs again; on no the step
// answers false and the handler should end.
class Handler {
 public:
  Handler(const char* module, const char* procedure) : module_(module), procedure_(procedure) {}
  bool Step(const std::function<void()>& body);
  // As Step, but the answer is ignored and the procedure simply ends (used by
  // procedures that ask without retrying).
  bool AskOnce(const std::function<void()>& body);

 private:
  const char* module_;
  const char* procedure_;
  int line_ = 0;
};

}  // namespace zu10
