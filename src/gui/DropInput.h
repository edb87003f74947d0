// While it lives, the user's input to one window (mouse buttons, wheel,
// keys, shortcuts, context menus, the close box) goes by the window's core,
// which drops what it does not take now (everything while busy). Dialogs
// that open meanwhile, even as the window's children, keep theirs.
#pragma once

#include <QObject>

class QWidget;

namespace zu10 {

class WindowState;

class DropInput : public QObject {
 public:
  DropInput(QWidget& window, const WindowState& state);
  ~DropInput() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InWindow(QObject* watched) const;
  QWidget& window_;
  const WindowState& state_;
};

}  // namespace zu10
