// The progress bar shown while the window talks to the unit.
#include <QPointer>
#include <QProgressBar>
#include <cmath>

#include "gui/Binders.h"

namespace zu10 {

namespace {

class ProgressBinder : public Binder {
 public:
  ProgressBinder(BindContext& v, ProgressBar& c, QWidget* parent)
      : Binder(v, c), bar_(c), w_(Named(new QProgressBar(parent), c)) {
    w_->setTextVisible(false);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const Geometry& g = bar_.geometry();
    w_->setOrientation(g.h > g.w ? Qt::Vertical : Qt::Horizontal);
    w_->setRange(static_cast<int>(bar_.min()), static_cast<int>(bar_.max()));
    const int value = static_cast<int>(std::lround(bar_.value()));
    if (w_->value() != value) w_->setValue(value);
    // The bar notifies only when the core asks for a repaint (or shows it).
    if (w_->isVisible()) w_->repaint();
  }

 private:
  ProgressBar& bar_;
  QPointer<QProgressBar> w_;
};

}  // namespace

std::unique_ptr<Binder> MakeProgressBinder(BindContext& view, ProgressBar& bar, QWidget* parent) {
  return std::make_unique<ProgressBinder>(view, bar, parent);
}

}  // namespace zu10
