// zu10-zez.exe: the desktop window of the configuration tool on Windows.
//
//   zu10-zez [FILE]
//
// FILE, a configuration file (.LC5 / .VI10), is opened in the window as
// File / Open opens it.
#include <windows.h>

#include <string>
#include <vector>

#include "editor/frmMain.h"
#include "link/LinkTable.h"
#include "ports/RegistrySettings.h"
#include "ports/SystemText.h"
#include "sim/SimDevice.h"
#include "win32/MainWindow.h"
#include "win32/Startup.h"
#include "win32/Win32Dialogs.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  zu10::RegisterSimLinks();
  const std::vector<std::string> files = zu10::ProgramArguments(0, nullptr);
  if (files.size() > 1 || (!files.empty() && files[0].rfind('-', 0) == 0)) {
    MessageBoxW(nullptr, L"Usage: zu10-zez [FILE]", L"ZU10-Zez", MB_OK | MB_ICONERROR);
    return 2;
  }
  zu10::Win32Dialogs dialogs;
  // A start that fails (no window could be made) is told in a box and ends
  // the program with a status of its own.
  return zu10::RunWindowProgram(dialogs, [&dialogs, &files, show] {
    zu10::RegistrySettings settings;
    zu10::SystemClock clock;
    // The form's load creates the error reporter (log file from the setting
    // "LogFile", else the default path) and its unload releases it.
    const std::string link = zu10::LinkSpecFromEnvironment();
    zu10::frmMain form({dialogs, settings, clock, zu10::MakeDevice(link)});
    // Connect lists the units this link reaches and asks which one when there are several.
    form.LinkSetting = link;
    // Boxes shown after the window has gone have no owner.
    struct Unowned {
      zu10::Win32Dialogs& dialogs;
      ~Unowned() { dialogs.setOwner(nullptr); }
    } unowned{dialogs};
    auto window = zu10::OpenWin32Window(form);
    dialogs.setOwner(window->hwnd());
    ShowWindow(window->hwnd(), show);
    UpdateWindow(window->hwnd());
    if (!files.empty()) {
      const std::wstring name = zu10::WideFromUtf8(files[0]);
      std::wstring full(MAX_PATH, L'\0');
      DWORD n =
          GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
      }
      full.resize(n);
      window->OpenFile(zu10::Utf8FromWide(n ? full : name));
    }
    return window->Run();
  });
}
