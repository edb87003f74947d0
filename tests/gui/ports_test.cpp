// The Qt implementations of the ports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "gui/QtDialogs.h"
#include "gui/QtSettings.h"

namespace zu10 {
namespace {

// Each case pairs a filter in description|patterns form, with patterns split by semicolons, with
// the Qt form, where patterns sit in parentheses separated by spaces and pairs are joined by ";;".
// A description that already shows its patterns, as in the first case, keeps only that part, with
// spaces for the semicolons. Otherwise the patterns are added after it, as in "Text (*.txt)".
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
    // The first settings object lives only in this block, so the values read below must come back
    // from the file, not from memory.
    QtSettings s(path);
    // A key that was never saved gives back the default passed in.
    EXPECT_EQ(s.GetSetting("ZU10-Zez", "Settings", "Path", "none"), "none");
    s.SaveSetting("ZU10-Zez", "Settings", "Path", "/home/eng/units/");
    s.SaveSetting("ZU10-Zez", "Settings", "MainLeft", "1500");
    // The same key in another section is stored apart: "MainLeft" keeps 1500 under "Settings" and
    // 30 under "Other".
    s.SaveSetting("ZU10-Zez", "Other", "MainLeft", "30");
  }
  QtSettings again(path);
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Settings", "Path", ""), "/home/eng/units/");
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Settings", "MainLeft", ""), "1500");
  EXPECT_EQ(again.GetSetting("ZU10-Zez", "Other", "MainLeft", ""), "30");
}

// Runs action on the modal dialog once it is shown.
template <class D, class F>
void OnModal(F action) {
  // A zero-delay single shot runs only once the event loop turns, which happens inside the modal
  // dialog's own loop. So the action must be queued before the call that opens the dialog and
  // blocks.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

TEST(QtPorts, MessageBoxCarriesItsDetails) {
  QtDialogs dialogs;
  QString text, details;
  OnModal<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    details = box.detailedText();
    box.accept();
  });
  dialogs.DetailedMsgBox("Unable to find device", Buttons::OK, Icon::None, "ZU10-Zez",
                         "ftdi: no chip\n");
  EXPECT_EQ(text.toStdString(), "Unable to find device");
  EXPECT_EQ(details.toStdString(), "ftdi: no chip\n");
}

TEST(QtPorts, ChoiceFromAListGivesTheIndexOrNothing) {
  QtDialogs dialogs;
  // The list's order is kept, not sorted: choosing "A1" gives index 1, and the dialog first shows
  // item 0.
  const std::vector<std::string> items = {"B2  (location 0x1003)", "A1  (location 0x1002)"};
  QString first;
  OnModal<QInputDialog>([&](QInputDialog& d) {
    first = d.textValue();
    d.setTextValue("A1  (location 0x1002)");
    d.accept();
  });
  EXPECT_EQ(dialogs.ChooseItem("ZU10-Zez", "Choose", items), std::optional<std::size_t>(1));
  EXPECT_EQ(first.toStdString(), items[0]);
  // Rejecting the dialog gives no index instead of a default one.
  OnModal<QInputDialog>([](QInputDialog& d) { d.reject(); });
  EXPECT_EQ(dialogs.ChooseItem("ZU10-Zez", "Choose", items), std::nullopt);
}

}  // namespace
}  // namespace zu10
