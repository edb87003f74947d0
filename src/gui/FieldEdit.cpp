#include "gui/FieldEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QWindow>

namespace zu10 {

FieldEdit::FieldEdit(FieldInput& input, TextBox& box, QWidget* parent)
    : QLineEdit(parent), input_(input), box_(box) {
  connect(this, &QLineEdit::textEdited, this, &FieldEdit::Edited);
}

KeyStroke FieldEdit::Stroke(const QKeyEvent& event) {
  using Key = KeyStroke::Key;
  KeyStroke stroke;
  const int key = event.key();
  const auto mods = event.modifiers();
  stroke.ctrl = mods & Qt::ControlModifier;
  stroke.alt = mods & Qt::AltModifier;
  if (key == Qt::Key_Backspace) {
    stroke.key = Key::Backspace;
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    stroke.key = Key::Enter;
  } else if (key == Qt::Key_Escape) {
    stroke.key = Key::Escape;
  } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    stroke.key = Key::Letter;
    stroke.letter = key - Qt::Key_A;
  }
  const QString text = event.text();
  if (!text.isEmpty()) {
    const QChar c = text.at(0);
    stroke.typed = c.isHighSurrogate() && text.size() > 1
                       ? static_cast<char32_t>(QChar::surrogateToUcs4(c, text.at(1)))
                       : static_cast<char32_t>(c.unicode());
  }
  return stroke;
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
  // The clipboard keys work in every field whatever its key filter: Paste
  // inserts by the insert rule; Copy, Cut, Undo and Redo add no new text.
  if (event->matches(QKeySequence::Paste)) {
    event->accept();
    PasteFrom(QClipboard::Clipboard);
    return;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
      event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int code = KeyCode(*event);
  if (code < 0) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const KeyAction action = input_.KeyPress(box_, code);
  event->accept();
  switch (action.kind) {
    case KeyAction::Kind::AsTyped:
      QLineEdit::keyPressEvent(event);
      break;
    case KeyAction::Kind::Backspace:
      backspace();
      break;
    case KeyAction::Kind::Insert:
      insert(QString::fromUcs4(&action.insert, 1));
      break;
    case KeyAction::Kind::Drop:
      break;
  }
}

QString FieldEdit::Kept(const QString& text, int replaced) const {
  return QString::fromStdString(
      input_.Inserted(box_, text.toStdString(), static_cast<long>(this->text().size()), replaced));
}

void FieldEdit::InsertByRule(const QString& text) {
  if (isReadOnly()) return;
  const QString kept = Kept(text, static_cast<int>(selectedText().size()));
  if (!kept.isEmpty()) insert(kept);
}

void FieldEdit::PasteFrom(QClipboard::Mode mode) {
  InsertByRule(QGuiApplication::clipboard()->text(mode));
}

void FieldEdit::inputMethodEvent(QInputMethodEvent* event) {
  // The committed text is inserted like a paste; what is being composed is
  // not text of the field yet.
  if (!event->commitString().isEmpty() && !isReadOnly()) {
    const int replaced = static_cast<int>(selectedText().size()) + event->replacementLength();
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(Kept(event->commitString(), replaced), event->replacementStart(),
                         event->replacementLength());
    QLineEdit::inputMethodEvent(&kept);
    event->setAccepted(kept.isAccepted());
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

void FieldEdit::dropEvent(QDropEvent* event) {
  // Text moved inside the field brings no new text; anything else dropped
  // is inserted by the insert rule where it was dropped.
  const QMimeData* data = event->mimeData();
  if ((event->source() == this && event->dropAction() == Qt::MoveAction) || isReadOnly() || !data ||
      !data->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  event->acceptProposedAction();
  InsertByRule(data->text());
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection where the system has one.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      rect().contains(event->position().toPoint())) {
    deselect();
    PasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The field's own menu, so that its Paste inserts by the insert rule as
  // Ctrl+V does.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool editable = !isReadOnly();
  const auto add = [&](const char* name, const QString& text, QKeySequence::StandardKey keys,
                       bool enabled, auto run) {
    QAction* a = menu->addAction(text, this, run);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(keys));
    a->setShortcutVisibleInContextMenu(true);
    a->setEnabled(enabled);
  };
  add("edit-undo", tr("&Undo"), QKeySequence::Undo, editable && isUndoAvailable(),
      [this] { undo(); });
  add("edit-redo", tr("&Redo"), QKeySequence::Redo, editable && isRedoAvailable(),
      [this] { redo(); });
  menu->addSeparator();
  add("edit-cut", tr("Cu&t"), QKeySequence::Cut, editable && hasSelectedText(), [this] { cut(); });
  add("edit-copy", tr("&Copy"), QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
  add("edit-paste", tr("&Paste"), QKeySequence::Paste,
      editable && !QGuiApplication::clipboard()->text().isEmpty(),
      [this] { PasteFrom(QClipboard::Clipboard); });
  add("edit-delete", tr("Delete"), QKeySequence::UnknownKey, editable && hasSelectedText(),
      [this] { del(); });
  menu->addSeparator();
  QAction* all = menu->addAction(tr("Select All"), this, [this] { selectAll(); });
  all->setObjectName(QStringLiteral("select-all"));
  all->setEnabled(!text().isEmpty());
  menu->popup(event->globalPos());
}

void FieldEdit::Edited(const QString& text) {
  if (userText) userText(text);
}

bool FieldEdit::focusNextPrevChild(bool next) {
  if (!input_.Leaving(box_, true)) return true;
  const bool moved = QLineEdit::focusNextPrevChild(next);
  input_.LeaveDone(box_);
  return moved;
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  input_.FocusIn(box_);
  QLineEdit::focusInEvent(event);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const Qt::FocusReason r = event->reason();
  // Switching to another window, a popup or the menu bar is not leaving the field.
  const bool byUser =
      r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
  // The focus went by a way the Tab key and the guard did not see (a page
  // that was switched away): the core checks now, and the focus comes back
  // when the check keeps it.
  if (input_.FocusLost(box_, byUser) && isVisibleTo(window()) && isEnabled())
    setFocus(Qt::OtherFocusReason);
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
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::Shortcut) return false;
  auto* field = qobject_cast<FieldEdit*>(QApplication::focusWidget());
  if (!field || field->window() != window_) return false;
  if (type == QEvent::Shortcut) {
    // An access key clicks its button as a mouse click would: the field
    // checks first. Menu shortcuts (actions) leave the focus where it is.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target == field || target->window() != window_) return false;
    // The key is dropped when the focus stays.
    return !field->input_.Leaving(field->box_, target->focusPolicy() != Qt::NoFocus);
  }
  if (!watched->isWindowType() || watched != window_->windowHandle()) return false;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  QWidget* target = window_->childAt(at);
  if (!target || target == field || field->isAncestorOf(target) || !TakesFocusOnClick(target))
    return false;
  // The press is dropped when the focus stays.
  return !field->input_.Leaving(field->box_, true);
}

}  // namespace zu10
