// A single-line text field whose typing, inserting and leaving are decided
// by hooks: a key filter that sees every character key before the field
// does, a rule for text inserted by other means (paste, drop, an input
// method) that sees only the inserted text, and a check that runs when the
// focus is about to leave the field and can keep it there. Edits that add
// no new text (Delete, Cut, Undo, Redo) change the text as they always do:
// no rule ever filters the text already in the field. The hooks come from
// the window's core; the field holds no rule.
#pragma once

#include <QClipboard>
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
  // The part of an inserted text that the field takes: the text and the
  // length of the text it joins (the field's text without what it replaces).
  std::function<QString(const QString& inserted, int around)> acceptInsert;
  // The user changed the text (after the hooks agreed).
  std::function<void(const QString&)> userText;

  // The key code a key press gives a key filter: 8 for backspace, the
  // control code for Ctrl+letter, 13 / 27 for Enter / Escape, the character
  // for a key that types one (with Alt too); -1 for keys that do not type
  // (arrows, Delete...).
  static int KeyCode(const QKeyEvent& event);

  // Runs the leave check now; true when the focus may leave.
  bool MayLeave();

  // While one lives, a field that loses the focus does not run its leave
  // check (the window moving its widgets, not the user leaving the field).
  class LeaveChecksHeld {
   public:
    LeaveChecksHeld() { ++held_; }
    ~LeaveChecksHeld() { --held_; }
    LeaveChecksHeld(const LeaveChecksHeld&) = delete;
    LeaveChecksHeld& operator=(const LeaveChecksHeld&) = delete;
  };

  // Inserts text from the clipboard (or the selection) by the insert rule.
  void PasteFrom(QClipboard::Mode mode);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  static inline int held_ = 0;  // leave checks held (LeaveChecksHeld)
  // Inserts text in place of the selection, keeping what the insert rule
  // takes; nothing changes when it takes nothing.
  void InsertByRule(const QString& text);
  // What the insert rule takes of text that replaces `replaced` characters.
  QString Kept(const QString& text, int replaced) const;
  void Edited(const QString& text);
  bool leaveChecked_ = false;  // the check passed for the focus change under way
  bool checking_ = false;
  friend class LeaveGuard;
};

// Watches a window's input: a mouse press or an access key (Alt+letter of a
// button) that would take the focus away from a field with a leave check
// runs the check first and is dropped when the check keeps the focus (as a
// Tab key is).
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
