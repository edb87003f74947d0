// The window's timer: a QTimer that ticks the control while it is enabled.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "editor/WindowState.h"
#include "gui/Binders.h"

namespace zu10 {

namespace {

class TimerBinder : public Binder {
 public:
  TimerBinder(BindContext& v, Timer& c) : Binder(v, c), timer_(c), t_(new QTimer(&v.window())) {
    t_->setObjectName(ObjectName(c));
    // A tick inside another handler is skipped (the window's core decides).
    QObject::connect(t_, &QTimer::timeout, t_, [this] { view_.state().Tick(timer_); });
  }
  QWidget* widget() const override { return nullptr; }
  void Sync() override {
    if (timer_.interval() > 0 && t_->interval() != timer_.interval())
      t_->setInterval(timer_.interval());
    if (timer_.enabled() && !t_->isActive()) t_->start();
    if (!timer_.enabled() && t_->isActive()) t_->stop();
  }

 private:
  Timer& timer_;
  QPointer<QTimer> t_;
};

}  // namespace

std::unique_ptr<Binder> MakeTimerBinder(BindContext& view, Timer& timer) {
  return std::make_unique<TimerBinder>(view, timer);
}

}  // namespace zu10
