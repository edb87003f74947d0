// render-pages-win32: draws the Windows window's pages to BMP files, as
// render-pages does for the Qt window (run it on a display: under Wine, a
// virtual one).
//
//   render-pages-win32 OUTPUT_FOLDER
//
// Writes one picture per shown outer page, zone pages in three modes
// (normal, burglar alarm on zone 9, tamper on zone 10) and the window
// connected to the simulated unit after a read.
#include <windows.h>

#include <cstdio>
#include <string>

#include "codec/Tables.h"
#include "ports/SystemText.h"
#include "win32/Session.h"

namespace {

void SelectMode(zu10::ListBox& mode, int32_t code) {
  for (int i = 0; i < mode.count(); ++i)
    if (mode.row(i).code == code) return mode.setListIndex(i);
  std::fprintf(stderr, "no mode %d in %s\n", code, mode.name().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  zu10::RegisterSimLinks();
  const auto args = zu10::ProgramArguments(argc, argv);
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: render-pages-win32 OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string out = args[0];
  CreateDirectoryW(zu10::WideFromUtf8(out).c_str(), nullptr);

  zu10::Win32Session session;
  zu10::frmMain& f = session.form;
  zu10::Win32Window& w = *session.window;
  ShowWindow(w.hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd());
  int failures = 0;
  auto save = [&](const std::string& name) {
    zu10::PumpMessages(w);
    Sleep(100);  // the display server draws what the window painted
    zu10::PumpMessages(w);
    const std::string path = out + "\\" + name + ".bmp";
    const bool ok = w.SaveBitmap(path);
    failures += !ok;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  };

  for (int i = 0; i < f.SSTab1.count(); ++i) {
    if (!f.SSTab1.page(i).visible) continue;
    f.SSTab1.setTab(i);
    save("page-" + std::to_string(i) + "-" + f.SSTab1.page(i).caption);
  }

  f.SSTab1.setTab(zu10::kTabInputs);
  f.SSTab2.setTab(0);
  save("zone1-normal");

  SelectMode(f.lstMode[8], zu10::kModeBAArmedClose);
  f.SSTab2.setTab(8);
  save("zone9-ba-armed-by-close");
  f.SSTab2.setTab(7);
  save("zone8-with-ba");
  f.SSTab2.setTab(0);
  save("zone1-with-ba");

  SelectMode(f.lstMode[9], zu10::kModeTamperClose);
  f.SSTab2.setTab(9);
  save("zone10-tamper");

  // Connected to the simulated unit, after a read, on the first page.
  f.SSTab1.setTab(zu10::kTabInfo);
  session.dialogs.answers.push_back(zu10::Answer::Discard);
  w.state().Click(f.cmdConnect);
  w.state().Click(f.cmdGet);
  save("connected");
  return failures ? 1 : 0;
}
