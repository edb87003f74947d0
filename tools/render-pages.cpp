// render-pages: draws the window's pages to PNG files, for looking at the
// layout without a display.
//
//   render-pages OUTPUT_FOLDER
//
// Writes one picture per shown outer page, and zone pages in three modes:
// normal, burglar alarm (zone 9 "BA Armed by Close", which also changes the
// other zones) and tamper (zone 10).
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "codec/Tables.h"
#include "gui/Session.h"
#include "sim/SimDevice.h"

namespace {

void SelectMode(zu10::ListBox& mode, int32_t code) {
  for (int i = 0; i < mode.count(); ++i)
    if (mode.row(i).code == code) return mode.setListIndex(i);
  std::fprintf(stderr, "no mode %d in %s\n", code, mode.name().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zu10::RegisterSimLinks();
  if (argc != 2) {
    std::fprintf(stderr, "usage: render-pages OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  zu10::OfflineSession session;
  zu10::frmMain& f = session.form;
  session.window->show();
  // The whole form, also where the screen is smaller than the window.
  session.window->resize(session.window->maximumSize());
  int failures = 0;
  auto save = [&](const QString& name) {
    QApplication::processEvents();
    const QString path = out.filePath(name + ".png");
    const bool ok = session.window->grab().save(path);
    failures += !ok;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  };

  for (int i = 0; i < f.SSTab1.count(); ++i) {
    if (!f.SSTab1.page(i).visible) continue;
    f.SSTab1.setTab(i);
    save(QString("page-%1-%2").arg(i).arg(QString::fromStdString(f.SSTab1.page(i).caption)));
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
  return failures ? 1 : 0;
}
