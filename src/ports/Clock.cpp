#include "ports/Clock.h"

#include <clocale>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>

namespace zu10 {

namespace {
std::tm LocalTm(SystemTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}
std::string Format(SystemTime t, const char* fmt) {
  std::tm tm = LocalTm(t);
  char buf[64];
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}
}  // namespace

// The system's date-and-time form: the date and time of the locale the
// program runs in; without one (the "C" locale) day/month/year and a
// 24-hour time.
std::string GeneralDate(SystemTime t) {
  const char* locale = std::setlocale(LC_TIME, nullptr);
  const std::string name = locale ? locale : "C";
  const bool plain = name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
  return Format(t, plain ? "%d/%m/%Y %H:%M:%S" : "%x %X");
}
std::string TimeOfDay(SystemTime t) { return Format(t, "%H:%M:%S"); }

SystemTime SystemClock::ExecutableModified() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Now();
  auto ft = std::filesystem::last_write_time(exe, ec);
  if (ec) return Now();
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(ft));
}

std::string UserDataFolder() {
#ifdef _WIN32
  if (const char* a = std::getenv("LOCALAPPDATA"); a && *a) return std::string(a) + "\\ZU10-Zez";
  if (const char* a = std::getenv("APPDATA"); a && *a) return std::string(a) + "\\ZU10-Zez";
  return "";
#else
  // Only absolute folders count: a relative one would put the data in
  // whatever folder the program happens to be started from.
  auto absolute = [](const char* p) { return p && p[0] == '/'; };
  if (const char* x = std::getenv("XDG_DATA_HOME"); absolute(x)) return std::string(x) + "/ZU10-Zez";
  if (const char* h = std::getenv("HOME"); absolute(h)) return std::string(h) + "/.local/share/ZU10-Zez";
  // No usable HOME (a service, a cron job): the account's home folder.
  if (const passwd* pw = getpwuid(getuid());
      pw && absolute(pw->pw_dir) && std::string(pw->pw_dir) != "/")
    return std::string(pw->pw_dir) + "/.local/share/ZU10-Zez";
  return "";
#endif
}

}  // namespace zu10
