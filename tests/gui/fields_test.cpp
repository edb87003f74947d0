// Text fields keep their text: the typing rules apply to what is typed or
// inserted, never to the text already in the field.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

#include "WindowFixture.h"

namespace zu10::test {
namespace {

constexpr int kAlpha = 0, kNumeric = 1;  // rows of the pager-type list

class FieldsTest : public WindowFixture {
 protected:
  // Zone 1's NO message with a pager type and a stored text, focused.
  QLineEdit* Message(int type, const std::string& stored) {
    ShowPage("SSTab1", kTabInputs);
    f().chkNOPage[0].setValue(1);
    f().lstNOType[0].setListIndex(type);
    f().txtNOMsg[0].setText(stored);  // as read from a unit
    auto* msg = widget<QLineEdit>("txtNOMsg", 0);
    msg->setFocus();
    return msg;
  }
  // Zone 1's NO RIC field, focused, with text typed into it.
  QLineEdit* Ric(const QString& text) {
    ShowPage("SSTab1", kTabInputs);
    auto* ric = widget<QLineEdit>("txtNORIC", 0);
    ric->setFocus();
    ric->selectAll();
    QTest::keyClicks(ric, text);
    return ric;
  }
};

// In a numeric pager's message that holds letters as stored, Delete, Cut
// and Undo change only what they delete or restore.
TEST_F(FieldsTest, EditsThatAddNothingLeaveTheRestOfTheText) {
  QLineEdit* msg = Message(kNumeric, "Low bat 1");
  msg->setCursorPosition(0);
  QTest::keyClick(msg, Qt::Key_Delete);
  EXPECT_EQ(msg->text(), "ow bat 1");
  EXPECT_EQ(f().txtNOMsg[0].text(), "ow bat 1");
  QTest::keyClick(msg, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(msg->text(), "Low bat 1");
  EXPECT_EQ(f().txtNOMsg[0].text(), "Low bat 1");
  msg->setSelection(4, 3);
  QTest::keyClick(msg, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(msg->text(), "Low  1");
  EXPECT_EQ(QApplication::clipboard()->text(), "bat");
  QTest::keyClick(msg, Qt::Key_Backspace);
  EXPECT_EQ(f().txtNOMsg[0].text(), "Low 1");
}

// A paste that would pass 80 characters inserts only what fits, where it
// was pasted; the end of the message stays. Pasted text keeps to the
// pager's characters.
TEST_F(FieldsTest, PasteInsertsOnlyWhatFits) {
  QLineEdit* msg = Message(kAlpha, std::string(78, 'a'));
  msg->setCursorPosition(10);
  QApplication::clipboard()->setText("XYZW");
  QTest::keyClick(msg, Qt::Key_V, Qt::ControlModifier);
  const std::string expected = std::string(10, 'a') + "XY" + std::string(68, 'a');
  EXPECT_EQ(msg->text().toStdString(), expected);
  EXPECT_EQ(f().txtNOMsg[0].text(), expected);

  msg = Message(kNumeric, "Door 7");
  msg->setCursorPosition(4);
  QApplication::clipboard()->setText("x12u");
  QTest::keyClick(msg, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(msg->text(), "Door12 7");
}

// Copy works in a full message, whose key filter refuses every other key.
TEST_F(FieldsTest, CopyFromAFullMessage) {
  QLineEdit* msg = Message(kAlpha, std::string(80, 'm'));
  msg->selectAll();
  QApplication::clipboard()->clear();
  QTest::keyClick(msg, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString(80, 'm'));
  QTest::keyClick(msg, Qt::Key_B);
  EXPECT_EQ(msg->text(), QString(80, 'm'));
}

// A key with Alt that no access key takes goes through the key filter.
TEST_F(FieldsTest, AltLetterGoesThroughTheKeyFilter) {
  QLineEdit* ric = Ric("123");
  QTest::keyClick(ric, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(ric->text(), "123");
  QLineEdit* msg = Message(kNumeric, "12");
  msg->setCursorPosition(2);
  QTest::keyClick(msg, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(msg->text(), "12");
}

// An access key leaves the field as a mouse click does: an invalid RIC
// keeps the focus and the button is not clicked.
TEST_F(FieldsTest, AccessKeyRunsTheLeaveCheckFirst) {
  QLineEdit* ric = Ric("2097152");
  QTest::keyClick(ric, Qt::Key_C, Qt::AltModifier);
  ASSERT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  QTest::qWait(300);  // the button's animated click would have come by now
  EXPECT_EQ(widget<QLabel>("lblConnected")->text(), "Disconnected");

  ric->selectAll();
  QTest::keyClicks(ric, "123");
  QTest::keyClick(ric, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(ric->text(), "0000123");
  QTRY_COMPARE(widget<QLabel>("lblConnected")->text(), QString("Connected"));
  EXPECT_EQ(dialogs().boxes.size(), 1u);
}

}  // namespace
}  // namespace zu10::test
