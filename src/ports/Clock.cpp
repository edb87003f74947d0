#include "ports/Clock.h"

#include <clocale>
#include <filesystem>

#include "ports/SystemText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace zu10 {

namespace {
std::tm LocalTm(SystemTime t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &tt);
#else
  localtime_r(&tt, &tm);
#endif
  return tm;
}
std::string Format(SystemTime t, const char* fmt) {
  std::tm tm = LocalTm(t);
  char buf[64];
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}

// The file of the running program.
std::filesystem::path ExecutablePath(std::error_code& ec) {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) {
      ec = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
      return {};
    }
    if (n < name.size()) return std::filesystem::path(name.substr(0, n));
    name.resize(name.size() * 2);
  }
#else
  return std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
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
  auto exe = ExecutablePath(ec);
  if (ec) return Now();
  auto ft = std::filesystem::last_write_time(exe, ec);
  if (ec) return Now();
#ifdef __EMSCRIPTEN__
  // The web page's C++ library has no file_clock::to_sys (nor a program file).
  (void)ft;
  return Now();
#else
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(ft));
#endif
}

std::string HomeFolder() {
#ifdef _WIN32
  return EnvironmentValue("USERPROFILE");
#else
  if (std::string h = EnvironmentValue("HOME"); !h.empty() && h[0] == '/') return h;
  // No usable HOME (a service, a cron job): the account's home folder.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
#endif
}

std::string UserDataFolder() {
#ifdef _WIN32
  // The local (not roaming) application data: the log belongs to this machine.
  // Only an absolute folder counts, as below.
  for (const char* base : {"LOCALAPPDATA", "APPDATA"}) {
    const std::string b = EnvironmentValue(base);
    if (!b.empty() && NativePath(b).is_absolute()) return b + "\\ZU10-Zez";
  }
  return "";
#else
  // Only absolute folders count: a relative one would put the data in
  // whatever folder the program happens to be started from.
  if (std::string x = EnvironmentValue("XDG_DATA_HOME"); !x.empty() && x[0] == '/')
    return x + "/ZU10-Zez";
  if (std::string h = EnvironmentValue("HOME"); !h.empty() && h[0] == '/')
    return h + "/.local/share/ZU10-Zez";
  // No usable HOME (a service, a cron job): the account's home folder.
  if (const passwd* pw = getpwuid(getuid());
      pw && pw->pw_dir && pw->pw_dir[0] == '/' && std::string(pw->pw_dir) != "/")
    return std::string(pw->pw_dir) + "/.local/share/ZU10-Zez";
  return "";
#endif
}

}  // namespace zu10
