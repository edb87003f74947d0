// While the window talks to the unit it is busy: the unit buttons, the File
// menu and the tabs are disabled, a busy cursor shows, and the user's input
// meanwhile is dropped, not kept for later.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "WindowFixture.h"

namespace zu10::test {
namespace {

using Busy = WindowFixture;

// A press and release of the left button on a widget, queued as the
// window system queues them while a handler keeps the event loop waiting.
void QueueClick(QWidget* w) {
  const QPointF at = w->rect().center();
  const QPointF global = w->mapToGlobal(at);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        w, new QMouseEvent(type, at, global, Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier));
}

TEST_F(Busy, AClickDuringAWriteIsDropped) {
  widget<QPushButton>("cmdConnect")->click();
  auto* write = widget<QPushButton>("cmdPut");
  ASSERT_TRUE(write->isEnabled());
  QAction* fileMenu = win().menuBar()->actions().at(0);

  struct Seen {
    bool write, connect, tabs, menu, label;
    Qt::CursorShape cursor;
  };
  std::vector<Seen> seen;
  auto put = f().cmdPut.onClick;
  f().cmdPut.onClick = [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    seen.push_back({write->isEnabled(), widget("cmdConnect")->isEnabled(),
                    widget("SSTab1")->isEnabled(), fileMenu->isEnabled(),
                    widget("lblConnected")->isEnabled(),
                    cursor ? cursor->shape() : Qt::ArrowCursor});
    QueueClick(write);
    put();
  };
  write->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(seen.size(), 1u);  // the queued click started no second write
  EXPECT_FALSE(seen[0].write);
  EXPECT_FALSE(seen[0].connect);
  EXPECT_FALSE(seen[0].tabs);
  EXPECT_FALSE(seen[0].menu);
  EXPECT_TRUE(seen[0].label);
  EXPECT_EQ(seen[0].cursor, Qt::WaitCursor);
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;

  // Afterwards every state is the one the window's core sets.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(write->isEnabled());
  EXPECT_TRUE(widget("cmdConnect")->isEnabled());
  EXPECT_TRUE(widget("SSTab1")->isEnabled());
  EXPECT_TRUE(fileMenu->isEnabled());
  EXPECT_FALSE(widget("cmdReset")->isVisible());
  // A click now is the user's next command.
  write->click();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace zu10::test
