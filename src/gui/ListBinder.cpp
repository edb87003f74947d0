// Drop-down lists, and the read-only list that only shows its selection.
#include <QPointer>
#include <QSignalBlocker>

#include "editor/WindowState.h"
#include "gui/Binders.h"
#include "gui/ListCombo.h"
#include "gui/Look.h"

namespace zu10 {

namespace {

class ListBinder : public Binder {
 public:
  ListBinder(BindContext& v, ListBox& c, QWidget* parent)
      : Binder(v, c), list_(c), w_(Named(new ListCombo(parent), c)) {
    w_->setMaxVisibleItems(16);
    // activated fires only when the user picks a row, not when Sync sets the index. The combo is
    // the connection's context, so the connection ends when the combo is deleted.
    QObject::connect(w_, &QComboBox::activated, w_,
                     [this](int i) { view_.state().Choose(list_, i); });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    // The blocker keeps the combo from sending signals while Sync swaps its model or index from
    // the core's values.
    const QSignalBlocker block(w_.data());
    // The model is swapped only when the current one does not show exactly these rows. Lists whose
    // rows change move to the shared model for the new rows.
    if (!view_.models().Shows(model_, list_.rows())) {
      model_ = view_.models().Get(list_.rows());
      w_->setModel(model_);
    }
    if (w_->currentIndex() != list_.listIndex()) w_->setCurrentIndex(list_.listIndex());
    // Lock and background are applied together whenever either one changes.
    if (w_->locked() != list_.locked() || list_.backColor() != back_) {
      back_ = list_.backColor();
      w_->setLocked(list_.locked(), VbColor(back_, w_->palette()));
    }
  }

 private:
  ListBox& list_;
  QPointer<ListCombo> w_;
  QStringListModel* model_ = nullptr;
  // Starts as white, and ListCombo starts unlocked, so an unlocked white list needs no setLocked
  // call on its first Sync.
  uint32_t back_ = 0xFFFFFF;
};

}  // namespace

std::unique_ptr<Binder> MakeListBinder(BindContext& view, ListBox& list, QWidget* parent) {
  return std::make_unique<ListBinder>(view, list, parent);
}

}  // namespace zu10
