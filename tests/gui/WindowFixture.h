// A shown, active window on the simulated unit, with helpers to reach a
// control's widget and to act as the user.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

#include "gui/FormView.h"
#include "gui/Session.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace zu10::test {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<OfflineSession>("sim");
    win().show();
    win().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win()));
  }
  void TearDown() override { session.reset(); }

  frmMain& f() { return session->form; }
  MainWindow& win() { return *session->window; }
  ScriptedDialogs& dialogs() { return session->dialogs; }

  // The widget of a control, of the expected kind.
  template <class W = QWidget>
  W* widget(const std::string& name, int index = -1) {
    auto* w = qobject_cast<W*>(win().view().Widget(name, index));
    EXPECT_NE(w, nullptr) << name << " " << index;
    return w;
  }

  // Brings a tab page to the front as a click on its tab does.
  void ShowPage(const std::string& tabs, int page) {
    widget<QTabWidget>(tabs)->setCurrentIndex(page);
  }

  // Chooses a list entry by its text as the user does.
  void Choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }

  std::unique_ptr<OfflineSession> session;
};

}  // namespace zu10::test
