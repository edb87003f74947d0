// Wall-clock time and the program's own executable date.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace zu10 {

using SystemTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime Now() = 0;
  // Last-modified time of the running program's executable.
  virtual SystemTime ExecutableModified() = 0;
};

class SystemClock : public Clock {
 public:
  SystemTime Now() override { return std::chrono::system_clock::now(); }
  SystemTime ExecutableModified() override;
};

class FixedClock : public Clock {
 public:
  SystemTime now{};
  SystemTime exe{};
  SystemTime Now() override { return now; }
  SystemTime ExecutableModified() override { return exe; }
};

// The "general date" form: date and time in local time, in the form of the
// locale the program runs in ("dd/mm/yyyy hh:mm:ss" without one).
std::string GeneralDate(SystemTime t);
// "hh:mm:ss", the time of day used in trace lines.
std::string TimeOfDay(SystemTime t);
// The user's home folder, an absolute path; empty when there is none.
std::string HomeFolder();
// Per-user data folder of this program (created on demand by its users);
// empty when the user has no home folder to hold it.
std::string UserDataFolder();

}  // namespace zu10
