#include "ports/StandardStreams.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zu10 {

#ifdef _WIN32

void SetUpStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // The console's code page is the console's, not the program's: given back at exit.
  static const UINT before = ::GetConsoleOutputCP();
  if (before != 0 && before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
    std::atexit([] { ::SetConsoleOutputCP(before); });
}

bool HoldPlaceOfClosedStandardOutput() {
  // Without a handle behind descriptor 1 the C library has no stream there;
  // the lowest free descriptor goes to the next file opened.
  if (::_get_osfhandle(1) != -1 && ::_get_osfhandle(1) != -2) return false;
  const int placeholder = ::_open("NUL", _O_WRONLY | _O_BINARY);
  if (placeholder >= 0 && placeholder != 1) ::_close(placeholder);
  return true;
}

bool HoldPlaceOfClosedStandardInput() {
  if (::_get_osfhandle(0) != -1 && ::_get_osfhandle(0) != -2) return false;
  const int placeholder = ::_open("NUL", _O_RDONLY | _O_BINARY);
  if (placeholder >= 0 && placeholder != 0) ::_close(placeholder);
  return true;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

#else

void SetUpStandardStreams() {}

bool HoldPlaceOfClosedStandardOutput() {
  if (::fcntl(1, F_GETFD) != -1 || errno != EBADF) return false;
  const int placeholder = ::open("/dev/null", O_WRONLY);
  if (placeholder >= 0 && placeholder != 1) ::close(placeholder);
  return true;
}

bool HoldPlaceOfClosedStandardInput() {
  if (::fcntl(0, F_GETFD) != -1 || errno != EBADF) return false;
  const int placeholder = ::open("/dev/null", O_RDONLY);
  if (placeholder >= 0 && placeholder != 0) ::close(placeholder);
  return true;
}

bool StandardErrorIsTerminal() {
  return ::isatty(2) == 1;
}

#endif

}  // namespace zu10
