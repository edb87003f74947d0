// The Qt widget of a text field. It forwards the user's input to the
// window's core (FieldInput), which decides: the key filter sees every
// character key before the field does, text inserted by other means (paste,
// drop, an input method) is filtered and only that text, and the check that
// runs when the focus is about to leave the field can keep it there. Edits
// that add no new text (Delete, Cut, Undo, Redo) change the text as they
// always do. The widget translates Qt's events and holds no rule.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>

#include "editor/FieldInput.h"

namespace zu10 {

class FieldEdit : public QLineEdit {
  Q_OBJECT
 public:
  FieldEdit(FieldInput& input, TextBox& box, QWidget* parent = nullptr);

  // The user changed the text (after the core agreed).
  std::function<void(const QString&)> userText;

  // A Qt key press as the core sees it.
  static KeyStroke Stroke(const QKeyEvent& event);
  // The key code a key press gives the field's key filter (FieldKeyCode).
  static int KeyCode(const QKeyEvent& event) { return FieldKeyCode(Stroke(event)); }

  // Runs the leave check now; true when the focus may leave.
  bool MayLeave() { return input_.MayLeave(box_); }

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
  FieldInput& input_;
  TextBox& box_;
  // Inserts text in place of the selection, keeping what the insert rule
  // takes; nothing changes when it takes nothing.
  void InsertByRule(const QString& text);
  // What the insert rule takes of text that replaces `replaced` characters.
  QString Kept(const QString& text, int replaced) const;
  void Edited(const QString& text);
  friend class LeaveGuard;
};

// Watches a window's input: a mouse press or an access key (Alt+letter of a
// button) that would take the focus away from a field tells the core first,
// and is dropped when the field's check keeps the focus (as a Tab key is).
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
