/*
 * Converts text between the core's UTF-8 strings and the system's forms of file names, program
 * arguments and environment values. Paths go through std::u8string on every system. Windows builds
 * convert with two-pass MultiByteToWideChar and WideCharToMultiByte calls, while POSIX builds pass
 * the argv and getenv bytes through unchanged.
 */
#include "ports/SystemText.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>
#else
#include <cstdlib>
#endif

namespace zu10 {

std::filesystem::path NativePath(const std::string& utf8) {
  // Copying the bytes into a u8string makes the path read them as UTF-8 rather than in the narrow
  // native encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32

std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call, with no buffer, returns the number of UTF-16 units needed; the second fills a
  // string of exactly that size, so no terminator is added.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  // Index 0 is the program's name, so copying starts at 1, as the POSIX branch does.
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::string EnvironmentValue(const char* name) {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
  // The sizing call counts the terminating null but the copying call returns the length without
  // it, so the resize drops it: "abc" gives 4, then 3.
  value.resize(n);
  return Utf8FromWide(value);
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc 0 both ends are argv itself and the list is empty; otherwise argv[0] is skipped.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

#endif

}  // namespace zu10
