#include "gui/FieldEdit.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWindow>
#include <algorithm>

namespace zu10 {

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &FieldEdit::Edited);
}

int FieldEdit::KeyCode(const QKeyEvent& event) {
  const int key = event.key();
  const auto mods = event.modifiers();
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  if (key == Qt::Key_Backspace) return 8;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return 13;
  if (key == Qt::Key_Escape) return 27;
  if (ctrl && !alt) return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : -1;
  if ((alt && !ctrl) || (mods & Qt::MetaModifier)) return -1;  // menu mnemonics and the like
  const QString text = event.text();
  if (text.isEmpty()) return -1;
  const QChar c = text.at(0);
  if (c.unicode() < 32 || c.unicode() == 127) return -1;  // Delete and other editing keys
  if (c.isHighSurrogate() && text.size() > 1)
    return static_cast<int>(QChar::surrogateToUcs4(c, text.at(1)));
  return c.unicode();
}

bool FieldEdit::event(QEvent* event) {
  // The window's menu shortcuts work in every field (Ctrl+A is Save As, not
  // the field's select-all): a key that one of them takes is left to it.
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* a : window()->findChildren<QAction*>())
      if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == keys) {
        event->ignore();
        return true;
      }
  }
  return QLineEdit::event(event);
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  const int code = keyFilter ? KeyCode(*event) : -1;
  if (code < 0) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int kept = keyFilter(code);
  event->accept();
  if (kept == 0) return;
  // Printable keys and backspace change the text as typed; control keys
  // (Ctrl+V, Ctrl+X, ...) go on to the field, and their edits are then
  // treated like any other edit that was not typed.
  typing_ = kept == 8 || kept >= 32;
  if (kept == code) {
    QLineEdit::keyPressEvent(event);
  } else if (kept == 8) {
    backspace();
  } else if (kept >= 32) {
    const char32_t c = static_cast<char32_t>(kept);
    insert(QString::fromUcs4(&c, 1));
  }
  typing_ = false;
}

void FieldEdit::Edited(const QString& text) {
  leaveChecked_ = false;
  QString kept = text;
  if (!typing_ && acceptText) {
    kept = acceptText(text);
    if (kept != text) {
      const int pos = cursorPosition();
      const QSignalBlocker block(this);
      setText(kept);
      setCursorPosition(std::min<int>(pos, static_cast<int>(kept.size())));
    }
  }
  if (userText) userText(kept);
}

bool FieldEdit::MayLeave() {
  if (!leaveCheck || checking_) return true;
  checking_ = true;
  const bool keep = leaveCheck();
  checking_ = false;
  return !keep;
}

bool FieldEdit::focusNextPrevChild(bool next) {
  if (!MayLeave()) return true;
  leaveChecked_ = true;
  const bool moved = QLineEdit::focusNextPrevChild(next);
  leaveChecked_ = false;
  return moved;
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  leaveChecked_ = false;
  QLineEdit::focusInEvent(event);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const Qt::FocusReason r = event->reason();
  // Switching to another window, a popup or the menu bar is not leaving the field.
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason ||
      r == Qt::MenuBarFocusReason || checking_)
    return;
  if (leaveChecked_) {
    leaveChecked_ = false;
    return;
  }
  // The focus went by a way the Tab key and the mouse guard did not see
  // (a page that was switched away, a mnemonic): check now and come back.
  if (!MayLeave() && isVisibleTo(window()) && isEnabled()) setFocus(Qt::OtherFocusReason);
}

namespace {

// Whether a press on this widget would move the focus to it (as Qt decides it).
bool TakesFocusOnClick(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (!w->isEnabled()) return false;
    QWidget* f = w->focusProxy() ? w->focusProxy() : w;
    if ((f->focusPolicy() & Qt::ClickFocus) || qobject_cast<QTabBar*>(w)) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

}  // namespace

LeaveGuard::LeaveGuard(QWidget* window) : QObject(window), window_(window) {
  qApp->installEventFilter(this);
}

bool LeaveGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType() ||
      watched != window_->windowHandle())
    return false;
  auto* field = qobject_cast<FieldEdit*>(QApplication::focusWidget());
  if (!field || field->window() != window_) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  QWidget* target = window_->childAt(at);
  if (!target || target == field || field->isAncestorOf(target) || !TakesFocusOnClick(target))
    return false;
  if (!field->MayLeave()) return true;  // the press is dropped; the focus stays
  field->leaveChecked_ = true;
  return false;
}

}  // namespace zu10
