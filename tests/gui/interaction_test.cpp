// The user at the window: clicks, choices, typing and leaving fields, all
// handled by the core, with the widgets following the controls.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "codec/Tables.h"
#include "link/LinkTable.h"

namespace zu10::test {
namespace {

using Interaction = WindowFixture;

constexpr const char* kRicMessage =
    " is not a valid RIC. Valid RICs are in the range 0-2097151, and exclude the ranges "
    "2007664-2007671 and 2045056-2045063.";

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

QAction* MenuItemAction(QMainWindow& win, const QString& text) {
  for (QAction* a : win.menuBar()->actions().at(0)->menu()->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST_F(Interaction, ConnectWriteNewAndReadThroughTheWidgets) {
  widget<QPushButton>("cmdConnect")->click();
  EXPECT_EQ(widget<QLabel>("lblConnected")->text(), "Connected");
  EXPECT_EQ(widget<QLabel>("lblConnected")->palette().color(QPalette::Window), QColor(0, 255, 0));
  EXPECT_EQ(widget<QPushButton>("cmdConnect")->text(), "Dis&connect");
  for (const char* name : {"cmdGet", "cmdVerify", "cmdPut"}) EXPECT_TRUE(widget(name)->isEnabled());
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(widget("cmdPreamble", i)->isEnabled());
  EXPECT_TRUE(win().findChild<QTimer*>("tmrConnect")->isActive());

  ShowPage("SSTab1", kTabInputs);
  ShowPage("SSTab2", 2);
  auto* msg = widget<QLineEdit>("txtNOMsg", 2);
  msg->selectAll();
  QTest::keyClicks(msg, "Door 3 opened");
  EXPECT_EQ(f().txtNOMsg[2].text(), "Door 3 opened");

  // While the handler blocks the window, the busy label and the progress
  // bar are painted by the view itself.
  PaintCounter busy(widget("lblBusy")), progress(widget("pb100"));
  widget<QPushButton>("cmdPut")->click();
  EXPECT_GT(busy.paints, 0);
  EXPECT_GT(progress.paints, 10);
  EXPECT_TRUE(widget("pb100")->isHidden());
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;

  // The unit holds the edit, no file does: New asks before dropping it.
  dialogs().answers = {Answer::Discard};
  MenuItemAction(win(), "&New")->trigger();
  EXPECT_EQ(dialogs().texts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_EQ(msg->text(), "Zone 3 CLOSED");
  dialogs().boxes.clear();

  widget<QPushButton>("cmdGet")->click();
  EXPECT_EQ(msg->text(), "Door 3 opened");
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;

  widget<QPushButton>("cmdConnect")->click();
  EXPECT_EQ(widget<QLabel>("lblConnected")->text(), "Disconnected");
  EXPECT_FALSE(widget("cmdGet")->isEnabled());
  EXPECT_FALSE(win().findChild<QTimer*>("tmrConnect")->isActive());
}

TEST_F(Interaction, ChoosingLumacor5HidesZones6To10) {
  auto* zones = widget<QTabWidget>("SSTab2");
  widget<QRadioButton>("optLC5")->click();
  EXPECT_TRUE(widget<QRadioButton>("optLC5")->isChecked());
  EXPECT_FALSE(widget<QRadioButton>("optVI10")->isChecked());
  for (int k = 0; k < 10; ++k) EXPECT_EQ(zones->isTabVisible(k), k < 5) << k;
  // Clicking the chosen button again keeps it chosen.
  widget<QRadioButton>("optLC5")->click();
  EXPECT_TRUE(widget<QRadioButton>("optLC5")->isChecked());
  widget<QRadioButton>("optVI10")->click();
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(zones->isTabVisible(k)) << k;
}

TEST_F(Interaction, BurglarAlarmOnZone9ShowsTheModeListsOfZones1To8) {
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(widget("lstMode", k)->isHidden()) << k;
  Choose(widget<QComboBox>("lstMode", 8), ModeLabel(kModeBAArmedClose));
  EXPECT_EQ(f().lstMode[8].itemData(), kModeBAArmedClose);
  for (int k = 0; k < 8; ++k) EXPECT_FALSE(widget("lstMode", k)->isHidden()) << k;
  // The mode lists took their new rows.
  auto* zone8 = widget<QComboBox>("lstMode", 7);
  EXPECT_EQ(zone8->count(), f().lstMode[7].count());
  EXPECT_GT(zone8->count(), 1);
}

// An invalid RIC keeps the focus in its field, whether the user leaves by
// Tab or by clicking another field; typed letters never reach the field.
TEST_F(Interaction, RicFieldKeepsTheFocusUntilValid) {
  ShowPage("SSTab1", kTabInputs);
  auto* ric = widget<QLineEdit>("txtNORIC", 0);
  auto* other = widget<QLineEdit>("txtNOMsg", 0);
  ric->setFocus();
  ric->selectAll();
  QTest::keyClicks(ric, "20a97-15 2");
  EXPECT_EQ(ric->text(), "2097152");

  QTest::keyClick(ric, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  ASSERT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(dialogs().boxes[0].text, std::string("2097152") + kRicMessage);
  EXPECT_EQ(dialogs().boxes[0].title, "ZU10-Zez");

  const QPoint otherCentre = other->mapTo(&win(), other->rect().center());
  QTest::mouseClick(win().windowHandle(), Qt::LeftButton, {}, otherCentre);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  EXPECT_EQ(dialogs().boxes.size(), 2u);

  ric->selectAll();
  QTest::keyClicks(ric, "123");
  QTest::keyClick(ric, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), ric);
  EXPECT_EQ(ric->text(), "0000123");
  EXPECT_EQ(f().txtNORIC[0].text(), "0000123");
  EXPECT_EQ(dialogs().boxes.size(), 2u);
}

// A window smaller than the form scrolls it: every control can be reached.
// Here the screen (800 x 600) is smaller than the window (800 x 600 and the
// status bar), which opens as large as the screen allows.
TEST_F(Interaction, AWindowSmallerThanTheFormScrollsIt) {
  QWidget* form = win().view().FormWidget();
  auto* scroll = qobject_cast<QScrollArea*>(win().centralWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->widget(), form);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // The Write button, at the form's right, is brought into view.
  win().resize(400, 300);
  auto* write = widget<QPushButton>("cmdPut");
  scroll->ensureWidgetVisible(write);
  const QRect inViewport(write->mapTo(scroll->viewport(), QPoint()), write->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
}

// The mouse wheel over a list without the focus changes no setting and does
// not give the list the focus; a list with the focus takes it.
TEST_F(Interaction, AListTakesTheWheelOnlyWithTheFocus) {
  ShowPage("SSTab1", kTabInputs);
  auto* filter = widget<QComboBox>("lstNOFilter", 0);
  auto* message = widget<QLineEdit>("txtNOMsg", 0);
  message->setFocus();
  ASSERT_TRUE(message->hasFocus());
  const auto wheelDown = [&] {
    const QPointF at = QPointF(filter->rect().center());
    QWheelEvent wheel(at, filter->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(filter, &wheel);
  };
  const int row = f().lstNOFilter[0].listIndex();
  for (int notch = 0; notch < 2; ++notch) wheelDown();
  EXPECT_EQ(f().lstNOFilter[0].listIndex(), row);
  EXPECT_EQ(filter->currentIndex(), row);
  EXPECT_FALSE(filter->hasFocus());

  filter->setFocus();
  ASSERT_TRUE(filter->hasFocus());
  wheelDown();
  EXPECT_EQ(f().lstNOFilter[0].listIndex(), row + 1);
}

// A window that shows the whole form has no scroll area until it is made
// smaller; the field with the focus then keeps it, and its text, unchecked.
TEST_F(Interaction, AWindowMadeSmallerScrollsTheForm) {
  ScriptedDialogs dialogs;
  OfflineSession::QuietSettings settings;
  FixedClock clock;
  frmMain form({dialogs, settings, clock, MakeDevice("sim")});
  form.Form_Load();
  form.window = {0, 0, 640, 400};  // a form that fits the 800 x 600 screen
  MainWindow small(form);
  small.show();
  small.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&small));
  QWidget* formWidget = small.view().FormWidget();
  EXPECT_EQ(small.centralWidget(), formWidget);

  auto* ric = qobject_cast<QLineEdit*>(small.view().Widget("txtBtyRIC"));
  ASSERT_NE(ric, nullptr);
  form.chkBtyEnable.setValue(1);
  ric->setFocus();
  ric->selectAll();
  QTest::keyClicks(ric, "2097152");  // beyond the highest RIC: its leave check refuses it
  ASSERT_EQ(QApplication::focusWidget(), ric);

  small.resize(300, 200);
  QCoreApplication::processEvents();  // the window lays out its new contents
  auto* scroll = qobject_cast<QScrollArea*>(small.centralWidget());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->widget(), formWidget);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  EXPECT_EQ(ric->text(), "2097152");
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());

  // Large again: the whole form shows, in the same scroll area.
  small.resize(small.maximumSize());
  QCoreApplication::processEvents();
  EXPECT_EQ(small.centralWidget(), scroll);
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  // Leaving the field now runs its check as ever.
  QTest::keyClick(ric, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  form.txtBtyRIC.setText("0000123");
  small.close();
}

TEST_F(Interaction, PastedTextIsCutToWhatTheFieldTakes) {
  ShowPage("SSTab1", kTabInputs);
  auto* msg = widget<QLineEdit>("txtNOMsg", 0);
  msg->setFocus();
  msg->selectAll();
  QApplication::clipboard()->setText(QString(90, 'x') + QString::fromUtf8("\u2713"));
  QTest::keyClick(msg, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(msg->text(), QString(80, 'x'));
  EXPECT_EQ(f().txtNOMsg[0].text(), std::string(80, 'x'));

  // Ctrl+V and the context menu's Paste both paste into a RIC field by the
  // paste rule (digits only).
  auto* ric = widget<QLineEdit>("txtNORIC", 0);
  ric->setFocus();
  ric->selectAll();
  QApplication::clipboard()->setText("12 34x5");
  QTest::keyClick(ric, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ric->text(), "12345");
  EXPECT_EQ(f().txtNORIC[0].text(), "12345");
  ric->selectAll();
  QApplication::clipboard()->setText("7a7");
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                              ric->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(ric, &menuEvent);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  auto* paste = menu->findChild<QAction*>("edit-paste");
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(ric->text(), "77");
  EXPECT_EQ(f().txtNORIC[0].text(), "77");
}

// A value the program sets runs the handler once and shows in the widget;
// a user's change runs it once too: the widget update never echoes back.
TEST_F(Interaction, ChangesRunTheirHandlerOnce) {
  int pageRuns = 0, typeRuns = 0;
  CheckBox& page = f().chkNOPage[4];
  ListBox& type = f().lstNOType[4];
  auto pageHandler = page.onClick, typeHandler = type.onClick;
  page.onClick = [&] { ++pageRuns, pageHandler(); };
  type.onClick = [&] { ++typeRuns, typeHandler(); };
  auto* pageBox = widget<QCheckBox>("chkNOPage", 4);
  auto* typeList = widget<QComboBox>("lstNOType", 4);

  page.setValue(0);
  type.setListIndex(1);
  EXPECT_EQ(pageRuns, 1);
  EXPECT_EQ(typeRuns, 1);
  EXPECT_FALSE(pageBox->isChecked());
  EXPECT_EQ(typeList->currentIndex(), 1);

  pageBox->click();
  Choose(typeList, typeList->itemText(0));
  EXPECT_EQ(pageRuns, 2);
  EXPECT_EQ(typeRuns, 2);
  EXPECT_EQ(page.value(), 1);
  EXPECT_EQ(type.listIndex(), 0);
}

// The menu's shortcuts reach it from inside a field: Ctrl+A is Save As.
TEST_F(Interaction, MenuShortcutsWorkInsideFields) {
  ShowPage("SSTab1", kTabBattery);
  auto* msg = widget<QLineEdit>("txtBtyMsg");
  msg->setFocus();
  QTest::keyClick(msg, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].title, "Save Configuration File");
  EXPECT_EQ(msg->text(), "Warning: Low Battery");
}

// A message box inside a handler runs an event loop of its own; the
// connection timer must not start its probe in the middle of that handler.
TEST_F(Interaction, TimerTicksWaitWhileAHandlerRuns) {
  int ticks = 0, ticksInside = -1;
  f().tmrConnect.onTimer = [&] { ++ticks; };
  f().tmrConnect.setInterval(5);
  f().tmrConnect.setEnabled(true);
  f().zone[0].cmdCpyNO2NC.onClick = [&] {
    QTest::qWait(60);  // as a message box would
    ticksInside = ticks;
  };
  widget<QPushButton>("cmdCpyNO2NC", 0)->click();
  EXPECT_EQ(ticksInside, 0);
  QTest::qWait(60);
  EXPECT_GT(ticks, 0);
}

TEST_F(Interaction, ExitClosesTheWindowAndStoresTheSettings) {
  f().LastPath = "/data/units/";
  MenuItemAction(win(), "E&xit")->trigger();
  EXPECT_FALSE(win().isVisible());
  auto& stored = session->settings;
  EXPECT_EQ(stored.GetSetting(kTitle, "Settings", "Path", "?"), "/data/units/");
  EXPECT_EQ(stored.GetSetting(kTitle, "Settings", "MainWidth", "?"), "12000");
  EXPECT_EQ(stored.GetSetting(kTitle, "Settings", "MainHeight", "?"), "9000");
}

}  // namespace
}  // namespace zu10::test
