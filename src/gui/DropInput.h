// While it lives, the user's input to one window (mouse buttons, wheel,
// keys, shortcuts, context menus, the close box) is dropped. Dialogs that
// open meanwhile, even as the window's children, keep theirs.
#pragma once

#include <QObject>

class QWidget;

namespace zu10 {

class DropInput : public QObject {
 public:
  explicit DropInput(QWidget& window);
  ~DropInput() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InWindow(QObject* watched) const;
  QWidget& window_;
};

}  // namespace zu10
