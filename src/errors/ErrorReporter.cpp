/*
 * Keeps recent log lines in memory and appends each one to a log file, which is opened on the
 * first write and rotated to a ".1" file once it passes kLogLimit. Error reports are recorded with
 * their module, procedure and step, then logged; ReportErrorAndAsk also asks the user whether to
 * retry. ProgramContext creates and destroys one global reporter. Reporter() hands out that
 * reporter, or else a fallback with no dialogs, clock or file. Guard and Handler run a body, turn
 * any exception into an ErrorInfo through CurrentError, and report it.
 */
#include "errors/ErrorReporter.h"

#include <filesystem>
#include <memory>

#include "ports/SystemText.h"

namespace zu10 {

ErrorReporter::ErrorReporter(Dialogs* dialogs, Clock* clock, std::string logPath)
    : dialogs_(dialogs), clock_(clock), logPath_(std::move(logPath)) {}

// Failures to create folders or to query the file are ignored through ec. A path that exists but
// is no regular file leaves file_ closed, so the lines are kept in memory only.
void ErrorReporter::OpenLogFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path = NativePath(logPath_);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Only an ordinary file is appended to: opening a FIFO or a device would
  // block or write where no log belongs.
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return;
  // Counting from the existing size makes the earlier contents count toward kLogLimit; a failed
  // size query counts the file as empty.
  logBytes_ = fs::exists(status) ? fs::file_size(path, ec) : 0;
  if (ec) logBytes_ = 0;
  if (logBytes_ > kLogLimit) RotateLogFile();
  file_.open(path, std::ios::app | std::ios::binary);
}

void ErrorReporter::RotateLogFile() {
  if (file_.is_open()) file_.close();
  std::error_code ec;
  std::filesystem::rename(NativePath(logPath_), NativePath(logPath_ + ".1"), ec);
  // If the rename fails, the count is kept, so the next write past the limit tries to rotate
  // again.
  if (!ec) logBytes_ = 0;
}

void ErrorReporter::write(const std::string& line) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Older lines are dropped in one block, so each line costs a constant time.
  if (lines_.size() >= 2 * kKeptLines)
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeptLines));
  lines_.push_back(line);
  // The file is tried only once: after a failed open, later writes go to memory only.
  if (!fileTried_) {
    fileTried_ = true;
    if (!logPath_.empty()) OpenLogFile();
  }
  if (!file_.is_open()) return;
  file_ << line << "\n";
  file_.flush();
  logBytes_ += line.size() + 1;
  // A long run (a wire trace) rotates as soon as the file passes the limit.
  if (logBytes_ > kLogLimit) {
    RotateLogFile();
    file_.open(NativePath(logPath_), std::ios::app | std::ios::binary);
  }
}

std::string ErrorReporter::log(const std::string& message, bool withTime) {
  std::string line;
  // Without a time or a clock, the line starts with the separating space.
  if (withTime && clock_) line = TimeOfDay(clock_->Now());
  line += " " + message;
  write(line);
  return line;
}

void ErrorReporter::ReportError(const ErrorInfo& error, int line, const std::string& module,
                                const std::string& procedure, int, const std::string&,
                                const std::string&) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reports_.push_back({error, line, module, procedure, false});
  write("!!! Error " + std::to_string(error.number) + " in " + module + "." + procedure + " (" +
        std::to_string(line) + "): " + error.description);
}

bool ErrorReporter::ReportErrorAndAsk(const ErrorInfo& error, int line, const std::string& module,
                                      const std::string& procedure, int, const std::string&,
                                      const std::string&) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    reports_.push_back({error, line, module, procedure, true});
  }
  write("!!! Error " + std::to_string(error.number) + " in " + module + "." + procedure + " (" +
        std::to_string(line) + "): " + error.description);
  // Without dialogs, the answer is false, so Step gives up instead of retrying.
  if (!dialogs_) return false;
  std::string text = "Error " + std::to_string(error.number) + ": " + error.description +
                     "\n\nin " + module + "." + procedure + "\n\nRetry the failing step?";
  return dialogs_->MsgBox(text, Buttons::YesNo, Icon::Critical, "ZU10-Zez") == Answer::Yes;
}

namespace {
std::unique_ptr<ErrorReporter> g_reporter;
ErrorReporter& Fallback() {
  static ErrorReporter fallback(nullptr, nullptr, "");
  return fallback;
}
}  // namespace

bool GlobalErrorHandlerCreate(Dialogs* dialogs, Clock* clock, const std::string& logPath) {
  try {
    g_reporter = std::make_unique<ErrorReporter>(dialogs, clock, logPath);
    return true;
  } catch (...) {
    g_reporter.reset();
    return false;
  }
}

void GlobalErrorHandlerDestroy() { g_reporter.reset(); }

// created_ records whether the creation succeeded, and only then does the destructor reset the
// global reporter.
ProgramContext::ProgramContext(Dialogs* dialogs, Clock* clock, const std::string& logPath)
    : created_(GlobalErrorHandlerCreate(dialogs, clock, logPath)) {}

ProgramContext::~ProgramContext() {
  if (created_) GlobalErrorHandlerDestroy();
}

ErrorReporter& Reporter() { return g_reporter ? *g_reporter : Fallback(); }
bool ReporterExists() { return g_reporter != nullptr; }

std::string DefaultLogPath() {
  const std::string folder = UserDataFolder();
  // When there is no user data folder, the path is empty and write never opens a file.
  return folder.empty() ? std::string() : Utf8Path(NativePath(folder) / "Ovix.dbg");
}

// Must run inside a catch handler: it rethrows the active exception to classify it. out_of_range
// is caught before std::exception, which is its base class.
ErrorInfo CurrentError() {
  try {
    throw;
  } catch (const ZuError& e) {
    return {e.number, e.what(), "ZU10-Zez"};
  } catch (const std::out_of_range& e) {
    return {kErrRange, std::string("Subscript out of range: ") + e.what(), "ZU10-Zez"};
  } catch (const std::exception& e) {
    return {kErrInvalid, e.what(), "ZU10-Zez"};
  } catch (...) {
    return {kErrInvalid, "Unknown error", "ZU10-Zez"};
  }
}

bool Guard(const char* module, const char* procedure, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (...) {
    Reporter().ReportError(CurrentError(), 0, module, procedure);
    return false;
  }
}

bool Handler::Step(const std::function<void()>& body) {
  // line_ counts the steps of the handler, so a report names which step failed.
  ++line_;
  // The same body runs again for as long as the user answers Yes.
  for (;;) {
    try {
      body();
      return true;
    } catch (...) {
      if (!Reporter().ReportErrorAndAsk(CurrentError(), line_, module_, procedure_)) return false;
    }
  }
}

bool Handler::AskOnce(const std::function<void()>& body) {
  ++line_;
  try {
    body();
    return true;
  } catch (...) {
    // The answer is ignored: the body is never retried here.
    Reporter().ReportErrorAndAsk(CurrentError(), line_, module_, procedure_);
    return false;
  }
}

}  // namespace zu10
