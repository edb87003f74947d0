// The program ended from outside (a signal, the end of the desktop session)
// releases the unit as Exit does: a test modulation is ended and the unit
// reset, with no question asked about unsaved changes.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <csignal>
#include <functional>

#include "WindowFixture.h"
#include "gui/SessionEnd.h"

namespace zu10::test {
namespace {

using SessionEndTest = WindowFixture;

TEST_F(SessionEndTest, SignalsAndTheSessionsEndReleaseTheUnit) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"SIGHUP", [] { std::raise(SIGHUP); }},
      {"SIGINT", [] { std::raise(SIGINT); }},
      {"the session's end",
       [] {
         QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                   Qt::DirectConnection);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto& unit = dynamic_cast<SimDevice&>(f().Usb.device()).unit();
    widget<QPushButton>("cmdConnect")->click();
    ASSERT_TRUE(f().UnitConnected);
    ShowPage("SSTab1", kTabEng);
    widget<QPushButton>("cmdPreamble", 4)->click();
    ASSERT_EQ(unit.tuning, '4');
    f().txtBtyMsg.setText("unsaved");
    unit.received.clear();
    int ended = 0;
    const SessionEnd end([&] {
      ++ended;
      win().EndSession();
    });
    c.end();
    // The handler only wrote into the pipe: the ending runs in the event loop.
    for (int turn = 0; turn < 100 && ended == 0; ++turn)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(std::string(unit.received.begin(), unit.received.end()), "0R");
    EXPECT_EQ(unit.tuning, '0');
    EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes[0].text;
    EXPECT_FALSE(win().isVisible());
    EXPECT_FALSE(f().lblTuning.visible());
  }
}

}  // namespace
}  // namespace zu10::test
