// zu10-zez: the desktop window of the configuration tool.
//
//   zu10-zez [FILE]
//
// FILE, a configuration file (.LC5 / .VI10), is opened in the window as
// File / Open opens it.
#include <QApplication>
#include <string>

#include "editor/frmMain.h"
#include "gui/MainWindow.h"
#include "gui/QtDialogs.h"
#include "gui/QtSettings.h"
#include "gui/SessionEnd.h"
#include "link/LinkTable.h"
#include "sim/SimDevice.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zu10::RegisterSimLinks();
  QApplication::setOrganizationName(zu10::kTitle);
  QApplication::setApplicationName(zu10::kTitle);

  zu10::QtDialogs dialogs;
  zu10::QtSettings settings;
  zu10::SystemClock clock;
  // The form's load creates the error reporter (log file from the setting
  // "LogFile", else the default path) and its unload releases it.
  const std::string link = zu10::LinkSpecFromEnvironment();
  zu10::frmMain form({dialogs, settings, clock, zu10::MakeDevice(link)});
  // Connect lists the units this link reaches and asks which one when there are several.
  form.LinkSetting = link;
  auto window = zu10::OpenMainWindow(form);
  dialogs.setParent(window.get());
  window->show();
  if (!zu10::OpenFromCommandLine(*window, QApplication::arguments())) {
    window->close();
    return 2;
  }
  // Ended by a signal or by the desktop session: the unit is released as on Exit.
  const zu10::SessionEnd end([&window] {
    window->EndSession();
    QApplication::quit();
  });
  return QApplication::exec();
}
