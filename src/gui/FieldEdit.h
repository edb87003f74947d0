// A single-line text field whose typing, pasting and leaving are decided by
// hooks: a key filter that sees every character key before the field does, a
// check that runs when the focus is about to leave the field and can keep it
// there, and a rule for text that arrives by other means (paste, drop, cut,
// undo). The hooks come from the window's core; the field holds no rule.
#pragma once

#include <QLineEdit>
#include <functional>

namespace zu10 {

class FieldEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FieldEdit(QWidget* parent = nullptr);

  // Key code in, key code out; 0 discards the key.
  std::function<int(int)> keyFilter;
  // Runs when the focus is about to leave; true keeps the focus here.
  std::function<bool()> leaveCheck;
  // The text to keep after an edit that was not typed key by key (paste,
  // drop, cut, undo): proposed in, accepted text out.
  std::function<QString(const QString&)> acceptText;
  // The user changed the text (after the hooks agreed).
  std::function<void(const QString&)> userText;

  // The key code a key press gives a key filter: 8 for backspace, the
  // control code for Ctrl+letter, 13 / 27 for Enter / Escape, the character
  // for a key that types one; -1 for keys that do not type (arrows, Delete...).
  static int KeyCode(const QKeyEvent& event);

  // Runs the leave check now; true when the focus may leave.
  bool MayLeave();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Edited(const QString& text);
  bool typing_ = false;        // the current edit is a key the filter accepted
  bool leaveChecked_ = false;  // the check passed for the focus change under way
  bool checking_ = false;
  friend class LeaveGuard;
};

// Watches mouse presses on a window: a press that would take the focus away
// from a field with a leave check runs the check first and is dropped when
// the check keeps the focus (as a Tab key is).
class LeaveGuard : public QObject {
  Q_OBJECT
 public:
  explicit LeaveGuard(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace zu10
