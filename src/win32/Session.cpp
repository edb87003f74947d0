/*
 * Builds the form on the session's own ports and a device for the chosen link, then its window;
 * teardown closes it, and PumpMessages drains waiting messages.
 */
#include "win32/Session.h"

#ifdef _WIN32

#include "link/LinkTable.h"

namespace zu10 {

Win32Session::Win32Session(const std::string& link)
    : form({dialogs, settings, clock, MakeDevice(link)}), window(OpenWin32Window(form)) {}

Win32Session::~Win32Session() {
  DiscardOnClose(form);
  if (window && window->hwnd()) SendMessageW(window->hwnd(), WM_CLOSE, 0, 0);
  if (window && window->hwnd()) form.Form_Unload();  // the close was refused: unload anyway
}

void PumpMessages(Win32Window& window) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message stops the pumping and is not dispatched.
    if (msg.message == WM_QUIT) break;
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace zu10

#endif
