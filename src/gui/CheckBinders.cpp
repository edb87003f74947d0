// Check boxes and option buttons.
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

#include "editor/WindowState.h"
#include "gui/Binders.h"

namespace zu10 {

namespace {

class CheckBinder : public Binder {
 public:
  CheckBinder(BindContext& v, CheckBox& c, QWidget* parent)
      : Binder(v, c), check_(c), w_(Named(new QCheckBox(parent), c)) {
    // The click sets the control through the window's state, and Sync then redraws from the
    // control, so the box shows the control's value and not simply what the click made it.
    QObject::connect(w_, &QCheckBox::clicked, w_, [this](bool on) {
      view_.state().Check(check_, on);
      Sync();
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    // While this lives, the changes below send no signals from the widget.
    const QSignalBlocker block(w_.data());
    if (w_->text() != Q(check_.caption())) {
      w_->setText(Q(check_.caption()));
      // A new caption changes the widget's natural size, which Place uses when the control has no
      // width or height, so the box is placed again.
      Place(*w_);
    }
    // Any non-zero value shows as checked: 0 unticked, 1 or 2 ticked.
    if (w_->isChecked() != (check_.value() != 0)) w_->setChecked(check_.value() != 0);
  }

 private:
  CheckBox& check_;
  QPointer<QCheckBox> w_;
};

class OptionBinder : public Binder {
 public:
  OptionBinder(BindContext& v, OptionButton& c, QWidget* parent)
      : Binder(v, c), option_(c), w_(Named(new QRadioButton(parent), c)) {
    // The core keeps the group exclusive; the button only shows its value.
    w_->setAutoExclusive(false);
    // With auto-exclusion off, a click on a button already on turns it off in the widget; Select
    // and the Sync after it set it back from the control's value.
    QObject::connect(w_, &QRadioButton::clicked, w_, [this] {
      view_.state().Select(option_);
      Sync();
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    if (w_->text() != Q(option_.caption())) {
      w_->setText(Q(option_.caption()));
      Place(*w_);
    }
    if (w_->isChecked() != option_.value()) w_->setChecked(option_.value());
  }

 private:
  OptionButton& option_;
  QPointer<QRadioButton> w_;
};

}  // namespace

std::unique_ptr<Binder> MakeCheckBinder(BindContext& view, CheckBox& check, QWidget* parent) {
  return std::make_unique<CheckBinder>(view, check, parent);
}

std::unique_ptr<Binder> MakeOptionBinder(BindContext& view, OptionButton& option, QWidget* parent) {
  return std::make_unique<OptionBinder>(view, option, parent);
}

}  // namespace zu10
