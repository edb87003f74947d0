// Files from the desktop: a file named on the command line, the recent
// files of the File menu, and F1 for the Help page.
#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>

#include "WindowFixture.h"
#include "editor/RecentFiles.h"
#include "link/FtDevice.h"

namespace zu10::test {
namespace {

using Desktop = WindowFixture;

TEST_F(Desktop, FileOnTheCommandLineIsOpenedWithoutADialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("site.VI10").toStdString();
  f().txtNOMsg[2].setText("Door 3 opened");
  f().WriteProfile(path);
  f().ClearForm();
  ASSERT_EQ(win().windowTitle(), "Untitled[*] - ZU10-Zez 2.0");

  ASSERT_TRUE(OpenFromCommandLine(win(), {"zu10-zez", QString::fromStdString(path)}));
  EXPECT_TRUE(dialogs().fileRequests.empty());
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;
  EXPECT_EQ(f().txtNOMsg[2].text(), "Door 3 opened");
  EXPECT_EQ(f().txtFileName.text(), "site.VI10");
  EXPECT_EQ(win().windowTitle(), "site.VI10[*] - ZU10-Zez 2.0");
  // The file is the first of the recent files, in the menu and the settings.
  EXPECT_EQ(win().recentFiles().files(), std::vector<std::string>{path});
  auto* first = win().findChild<QAction*>("MenuFileRecent_0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "&1 site.VI10");
  EXPECT_EQ(session->settings.GetSetting(kTitle, "Recent Files", "File1", ""), path);

  EXPECT_TRUE(OpenFromCommandLine(win(), {"zu10-zez"}));
  EXPECT_FALSE(OpenFromCommandLine(win(), {"zu10-zez", "a.VI10", "b.VI10"}));
  EXPECT_FALSE(OpenFromCommandLine(win(), {"zu10-zez", "--frobnicate"}));
}

TEST_F(Desktop, RecentFilesKeepTheLastFiveAndOpenThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<std::string> paths;
  for (int i = 1; i <= 6; ++i) {
    paths.push_back(dir.filePath(QString("unit%1.VI10").arg(i)).toStdString());
    f().txtBtyMsg.setText("Battery " + std::to_string(i));
    f().WriteProfile(paths.back());
    win().recentFiles().Add(paths.back());
  }
  win().recentFiles().Add(paths[2]);  // again: to the top, once
  EXPECT_EQ(win().recentFiles().files(),
            (std::vector<std::string>{paths[2], paths[5], paths[4], paths[3], paths[1]}));
  EXPECT_EQ(win().findChild<QAction*>("MenuFileRecent_5"), nullptr);

  win().findChild<QAction*>("MenuFileRecent_3")->trigger();
  EXPECT_EQ(f().txtBtyMsg.text(), "Battery 4");
  EXPECT_EQ(f().LastFileName, "unit4.VI10");
  EXPECT_TRUE(dialogs().fileRequests.empty());

  // The list is kept in the per-user settings, newest first.
  for (int i = 0; i < RecentFiles::kCount; ++i)
    EXPECT_EQ(
        session->settings.GetSetting(kTitle, "Recent Files", "File" + std::to_string(i + 1), ""),
        win().recentFiles().files()[static_cast<size_t>(i)]);
  EXPECT_EQ(win().recentFiles().files()[0], paths[3]);
}

TEST_F(Desktop, F1ShowsTheHelpPage) {
  QTest::keyClick(&win(), Qt::Key_F1);
  EXPECT_EQ(f().SSTab1.tab(), kTabHelp);
  EXPECT_EQ(widget<QTabWidget>("SSTab1")->currentIndex(), kTabHelp);
}

}  // namespace
}  // namespace zu10::test
