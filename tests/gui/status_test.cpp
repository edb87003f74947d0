// The title names the configuration's file; the status bar says what the
// last command did.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include "WindowFixture.h"

namespace zu10::test {
namespace {

using Status = WindowFixture;

TEST_F(Status, TitleAndStatusSayWhatJustHappened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Reads what the status bar shows now; each command below replaces it.
  const auto status = [&] { return win().statusBar()->currentMessage(); };
  const auto menu = [&](const QString& text) {
    // Searches only the first menu of the menu bar, the File menu, by its text with the ampersand,
    // and fails the test if no item matches.
    for (QAction* a : win().menuBar()->actions().at(0)->menu()->actions())
      if (a->text() == text) return a->trigger();
    FAIL() << text.toStdString();
  };
  const auto click = [&](const char* name, int index = -1) {
    widget<QPushButton>(name, index)->click();
  };
  // "[*]" is Qt's placeholder for the window-modified mark in the title; before any command the
  // title names no file and the status is empty.
  EXPECT_EQ(win().windowTitle(), "Untitled[*] - ZU10-Zez 2.0");
  EXPECT_EQ(status(), "");

  click("cmdConnect");
  EXPECT_EQ(status(), "Connected to the unit");
  click("cmdGet");
  EXPECT_EQ(status(), "Configuration read from the unit");
  click("cmdPut");
  EXPECT_EQ(status(), "Configuration written to the unit");
  click("cmdVerify");
  EXPECT_EQ(status(), "Configuration verified: the unit holds these settings");
  ShowPage("SSTab1", kTabEng);
  click("cmdPreamble", 1);
  EXPECT_EQ(status(), "Test modulation on: Preamble 512");

  const QString config = dir.filePath("site.VI10"), report = dir.filePath("site.txt");
  // Each path pushed here answers the next file dialog; the status names it with the platform's
  // separators.
  dialogs().files.push_back(config.toStdString());
  menu("Save &As");
  EXPECT_EQ(status(), "Saved to " + QDir::toNativeSeparators(config));
  EXPECT_EQ(win().windowTitle(), "site.VI10[*] - ZU10-Zez 2.0");
  dialogs().files.push_back(report.toStdString());
  menu("&Report");
  EXPECT_EQ(status(), "Report written to " + QDir::toNativeSeparators(report));
  // A cancelled command leaves the status as it was.
  menu("&Open");
  EXPECT_EQ(status(), "Report written to " + QDir::toNativeSeparators(report));
  // New clears the status and brings back the untitled name.
  menu("&New");
  EXPECT_EQ(status(), "");
  EXPECT_EQ(win().windowTitle(), "Untitled[*] - ZU10-Zez 2.0");
}

// A test modulation ended by a model switch no longer stands in the status
// bar as on.
TEST_F(Status, AModelSwitchEndsTheTestModulationInTheStatusBar) {
  const auto status = [&] { return win().statusBar()->currentMessage(); };
  widget<QPushButton>("cmdConnect")->click();
  ShowPage("SSTab1", kTabEng);
  widget<QPushButton>("cmdPreamble", 1)->click();
  EXPECT_EQ(status(), "Test modulation on: Preamble 512");
  ShowPage("SSTab1", kTabGeneral);
  // Switching the model to LC5 while a test modulation is on hides the tuning label and replaces
  // the modulation's status.
  widget<QRadioButton>("optLC5")->click();
  ASSERT_TRUE(f().optLC5.value());
  EXPECT_FALSE(f().lblTuning.visible());
  EXPECT_EQ(status(), "Normal operation; the unit was let go");
}

}  // namespace
}  // namespace zu10::test
