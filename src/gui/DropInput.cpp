#include "gui/DropInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zu10 {

DropInput::DropInput(QWidget& window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

DropInput::~DropInput() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool DropInput::InWindow(QObject* watched) const {
  if (watched == window_.windowHandle()) return true;
  // A widget belongs to the window it is shown in; an action or another
  // object to the window of the nearest widget that holds it.
  for (QObject* o = watched; o; o = o->parent())
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == &window_;
  return false;
}

bool DropInput::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
      break;
    default:
      return false;
  }
  if (!InWindow(watched)) return false;
  if (event->type() == QEvent::Close) event->ignore();
  return true;
}

}  // namespace zu10
