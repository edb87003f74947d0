/*
 * Filters every event of the application while the object lives, from construction to destruction.
 * Each mouse, wheel, key, shortcut, context-menu, touch or close event is classed as one kind of
 * user input; it is dropped when the window state does not accept that kind now and its target
 * belongs to the one window. Other events, and those of other windows such as dialogs, pass on.
 */
#include "gui/DropInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "editor/WindowState.h"

namespace zu10 {

DropInput::DropInput(QWidget& window, const WindowState& state) : window_(window), state_(state) {
  QCoreApplication::instance()->installEventFilter(this);
}

DropInput::~DropInput() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool DropInput::InWindow(QObject* watched) const {
  // The window's native handle is not a widget, so it is matched on its own before the walk up the
  // parents.
  if (watched == window_.windowHandle()) return true;
  // A widget belongs to the window it is shown in; an action or another
  // object to the window of the nearest widget that holds it.
  for (QObject* o = watched; o; o = o->parent())
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == &window_;
  // An object with no widget above it is counted outside the window.
  return false;
}

bool DropInput::eventFilter(QObject* watched, QEvent* event) {
  UserInput input;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      input = UserInput::Mouse;
      break;
    case QEvent::Wheel:
      input = UserInput::Wheel;
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      input = UserInput::Key;
      break;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
      input = UserInput::Shortcut;
      break;
    case QEvent::ContextMenu:
      input = UserInput::ContextMenu;
      break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      input = UserInput::Touch;
      break;
    case QEvent::Close:
      input = UserInput::Close;
      break;
    default:
      return false;
  }
  if (state_.Accepts(input) || !InWindow(watched)) return false;
  // The ignored close leaves the window open.
  if (event->type() == QEvent::Close) event->ignore();
  return true;
}

}  // namespace zu10
