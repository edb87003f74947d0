// Push buttons and the items of the menu bar.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "editor/WindowState.h"
#include "gui/Binders.h"

namespace zu10 {

namespace {

class ButtonBinder : public Binder {
 public:
  ButtonBinder(BindContext& v, PushButton& c, QWidget* parent)
      : Binder(v, c), button_(c), w_(Named(new QPushButton(parent), c)) {
    w_->setAutoDefault(false);
    QObject::connect(w_, &QPushButton::clicked, w_, [this] { view_.state().Click(button_); });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    if (w_->text() != Q(button_.caption())) w_->setText(Q(button_.caption()));
  }

 private:
  PushButton& button_;
  QPointer<QPushButton> w_;
};

// A menu item without a parent is a menu of the menu bar; its items are
// actions of that menu (separators included).
class MenuBinder : public Binder {
 public:
  MenuBinder(BindContext& v, MenuItem& c) : Binder(v, c), item_(c) {
    auto* parent = dynamic_cast<MenuItem*>(c.parent());
    if (!parent) {
      menu_ = v.window().menuBar()->addMenu(QString());
      menu_->setObjectName(ObjectName(c));
      action_ = menu_->menuAction();
    } else {
      QMenu* parentMenu = v.Menu(*parent);
      action_ = new QAction(parentMenu);
      action_->setObjectName(ObjectName(c));
      parentMenu->addAction(action_);
      QObject::connect(action_, &QAction::triggered, action_,
                       [this] { view_.state().Click(item_); });
    }
  }
  QWidget* widget() const override { return menu_; }
  QAction* Action() const override { return action_; }
  QMenu* Menu() const override { return menu_; }
  void Sync() override {
    action_->setText(Q(item_.caption()));
    action_->setSeparator(item_.separator());
    // A menu of the menu bar is closed while the window is busy.
    action_->setEnabled(ShownEnabled());
    action_->setVisible(item_.visible());
    const QKeySequence keys(Q(item_.shortcut()));
    if (action_->shortcut() != keys) action_->setShortcut(keys);
  }

 private:
  MenuItem& item_;
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

}  // namespace

std::unique_ptr<Binder> MakeButtonBinder(BindContext& view, PushButton& button, QWidget* parent) {
  return std::make_unique<ButtonBinder>(view, button, parent);
}

std::unique_ptr<Binder> MakeMenuBinder(BindContext& view, MenuItem& item) {
  return std::make_unique<MenuBinder>(view, item);
}

}  // namespace zu10
