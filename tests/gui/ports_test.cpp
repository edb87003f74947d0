// The Qt implementations of the ports.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "gui/QtDialogs.h"
#include "gui/QtSettings.h"

namespace zu10 {
namespace {

TEST(QtPorts, FileFiltersInQtForm) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  for (const Case& c : {
           Case{"Lumacor Configuration Files (*.VI10;*.LC5)|*.VI10;*.LC5",
                "Lumacor Configuration Files (*.VI10 *.LC5)"},
           Case{"LC5 File (*.LC5)|*.LC5", "LC5 File (*.LC5)"},
           // Every file, also one whose name has no dot.
           Case{"Text|*.txt|All files|*.*", "Text (*.txt);;All files (*)"},
       })
    EXPECT_EQ(QtFileFilter(c.filter).toStdString(), c.qt) << c.filter;
}

TEST(QtPorts, SettingsKeepTextBySectionAndKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("settings.ini");
  {
    QtSettings s(path);
    EXPECT_EQ(s.GetSetting("ZU10-Zez", "Settings", "Path", "none"), "none");
    s.SaveSetting("ZU10-Zez", "Settings", "Path", "/home/eng/units/");
    s.SaveSetting("ZU10-Zez", "Settings", "MainLeft", "1500");
    s.SaveSetting("ZU10-Zez", "Other", "MainLeft", "30");
  }
  QtSettings again(path);
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Settings", "Path", ""), "/home/eng/units/");
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Settings", "MainLeft", ""), "1500");
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Other", "MainLeft", ""), "30");
}

}  // namespace
}  // namespace zu10
