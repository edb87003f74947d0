/*
 * Names the computer and the user for records, from system calls on POSIX and from environment
 * variables on Windows.
 */
#include "ports/HostName.h"

#include "ports/SystemText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace zu10::sys {

std::string HostName() {
#ifdef _WIN32
  return EnvironmentValue("COMPUTERNAME");
#else
  char name[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated even when a long name is cut.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
#endif
}

std::string UserName() {
#ifdef _WIN32
  return EnvironmentValue("USERNAME");
#else
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  return EnvironmentValue("USER");
#endif
}

}  // namespace zu10::sys
