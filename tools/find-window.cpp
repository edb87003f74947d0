// find-window TEXT [SECONDS]: waits up to SECONDS (10) for a visible
// top-level window whose title holds TEXT, prints its title and asks it to
// close (WM_CLOSE). Exits 0 when it found one; otherwise prints the titles of
// the windows it saw and exits 1. The installer's test under Wine uses it to
// see that the installed window opened the file given to it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
  std::wstring text;
  HWND found = nullptr;
  std::wstring title;
  std::vector<std::wstring> seen;
};

std::wstring TitleOf(HWND window) {
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

BOOL CALLBACK Visit(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  std::wstring title = TitleOf(window);
  if (title.find(search.text) != std::wstring::npos) {
    search.found = window;
    search.title = title;
    return FALSE;
  }
  search.seen.push_back(title);
  return TRUE;
}

// The text as UTF-8, for the console (Wine's or a redirected one).
std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: find-window TEXT [SECONDS]\n", stderr);
    return 2;
  }
  Search search;
  search.text = argv[1];
  const DWORD seconds = argc == 3 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 10;
  const DWORD start = GetTickCount();
  for (;;) {
    search.seen.clear();
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found || GetTickCount() - start >= seconds * 1000) break;
    Sleep(100);
  }
  if (!search.found) {
    std::printf("no window's title holds \"%s\"; visible windows:\n", Utf8(search.text).c_str());
    for (const auto& title : search.seen) std::printf("  \"%s\"\n", Utf8(title).c_str());
    return 1;
  }
  std::printf("%s\n", Utf8(search.title).c_str());
  std::fflush(stdout);
  PostMessageW(search.found, WM_CLOSE, 0, 0);
  return 0;
}
