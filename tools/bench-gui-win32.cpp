// bench-gui-win32: times the start-up of the Windows window.
//
//   bench-gui-win32 ZU10-ZEZ.EXE [PAIRS]
//
// Start-up until the window is shown, against a bare Win32 window of the
// same size (this program run with --bare W H), each in fresh processes
// started in pairs, a bare window then the window (PAIRS pairs, default 21).
// The time runs from just before the process is made until a visible
// top-level window of that process exists; the window is then asked to
// close. The ratio is the median of the pairs' ratios, with its quartiles:
// the two runs of a pair meet the machine in the same state.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchFigures.h"

namespace {

using bench::Median;
using bench::Quantile;

LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The bare window: a top-level window of the given outer size, shown, with
// its message loop.
int Bare(int w, int h) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = BareProc;
  wc.lpszClassName = L"BareWindow";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bare window", WS_OVERLAPPEDWINDOW, 0, 0, w, h,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

struct Shown {
  DWORD process = 0;
  HWND window = nullptr;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
  auto& shown = *reinterpret_cast<Shown*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != shown.process || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER)) return TRUE;
  shown.window = hwnd;
  return FALSE;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(f.QuadPart);
}

// Runs a command line until its window is shown; the milliseconds it took
// and the window's outer size, or a negative time when no window came
// within 30 seconds.
double Run(std::wstring command, SIZE& size) {
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  PROCESS_INFORMATION info{};
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &info))
    return -1;
  Shown shown;
  shown.process = info.dwProcessId;
  double ms = -1;
  for (;;) {
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&shown));
    QueryPerformanceCounter(&t1);
    if (shown.window) {
      ms = Ms(t0, t1);
      break;
    }
    if (Ms(t0, t1) > 30000 || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  if (shown.window) {
    RECT r;
    GetWindowRect(shown.window, &r);
    size = {r.right - r.left, r.bottom - r.top};
    PostMessageW(shown.window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ms;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"--bare") == 0)
    return Bare(static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
  if (argc < 2 || argc > 3) {
    std::fputs("usage: bench-gui-win32 ZU10-ZEZ.EXE [PAIRS]\n", stderr);
    return 2;
  }
  const int pairs =
      argc == 3 ? std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10))) : 21;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring window = L"\"" + std::wstring(argv[1]) + L"\"";
  // A first run of the window, not counted, gives the bare window its size.
  SIZE size{};
  if (Run(window, size) < 0) {
    std::fputs("the window did not show\n", stderr);
    return 1;
  }
  const std::wstring bare = L"\"" + std::wstring(self) + L"\" --bare " + std::to_wstring(size.cx) +
                            L" " + std::to_wstring(size.cy);
  std::vector<double> tb, tw, ratios;
  for (int i = 0; i < pairs; ++i) {
    SIZE shown{};
    const double b = Run(bare, shown);
    const double w = Run(window, shown);
    if (b <= 0 || w <= 0) {
      std::fputs("a run showed no window\n", stderr);
      return 1;
    }
    tb.push_back(b);
    tw.push_back(w);
    ratios.push_back(w / b);
  }
  std::printf(
      "start-up to shown (%ld x %ld), %d pairs: bare window %.1f ms, zu10-zez.exe %.1f ms "
      "(medians); ratio %.2f, quartiles %.2f to %.2f\n",
      size.cx, size.cy, pairs, Median(tb), Median(tw), Median(ratios), Quantile(ratios, 0.25),
      Quantile(ratios, 0.75));
  return 0;
}
