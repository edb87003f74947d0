#include "ports/StopRequests.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace zu10 {

namespace {
std::atomic<void (*)()> g_onStop{nullptr};
}  // namespace

#ifdef _WIN32

namespace {

// Runs in a thread of its own. Returning FALSE lets the next handler, in the
// end the system's, end the program.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  void (*onStop)() = g_onStop.exchange(nullptr);
  if (!onStop) return FALSE;  // a second request
  onStop();
  return TRUE;
}

}  // namespace

void CatchStopRequests(void (*onStop)()) {
  g_onStop = onStop;
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ReleaseStopRequests() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  g_onStop = nullptr;
}

#else

namespace {

using SignalHandler = void (*)(int);
SignalHandler g_oldInt = SIG_DFL, g_oldTerm = SIG_DFL;

extern "C" void OnSignal(int signal) {
  std::signal(signal, SIG_DFL);  // a second signal ends the program
  if (void (*onStop)() = g_onStop.load()) onStop();
}

}  // namespace

void CatchStopRequests(void (*onStop)()) {
  g_onStop = onStop;
  g_oldInt = std::signal(SIGINT, OnSignal);
  g_oldTerm = std::signal(SIGTERM, OnSignal);
}

void ReleaseStopRequests() {
  std::signal(SIGINT, g_oldInt == SIG_ERR ? SIG_DFL : g_oldInt);
  std::signal(SIGTERM, g_oldTerm == SIG_ERR ? SIG_DFL : g_oldTerm);
  g_onStop = nullptr;
}

#endif

}  // namespace zu10
