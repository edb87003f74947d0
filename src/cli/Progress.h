// The progress of a transfer on standard error: a bar redrawn in place when
// standard error is a terminal, one line per tenth for logs, or nothing.
#pragma once

#include <ostream>
#include <string>

namespace zu10::cli {

enum class ProgressStyle { None, Bar, Plain };

class Progress {
 public:
  Progress(std::ostream& err, ProgressStyle style) : err_(err), style_(style) {}
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // what: the transfer ("reading", "writing", "verifying"); percent 0 to 100.
  void Show(const std::string& what, double percent);
  // Clears the bar so that the next message starts on a clean line.
  void End();

 private:
  std::ostream& err_;
  ProgressStyle style_;
  std::string what_;
  int shown_ = -1;  // the whole percentage (bar) or tenth (plain) last shown
  bool drawn_ = false;
};

}  // namespace zu10::cli
