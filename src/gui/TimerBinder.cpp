// The window's timer: a QTimer that ticks the control while it is enabled.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "gui/Binders.h"
#include "gui/HandlerScope.h"

namespace zu10 {

namespace {

class TimerBinder : public Binder {
 public:
  TimerBinder(BindContext& v, Timer& c) : Binder(v, c), timer_(c), t_(new QTimer(&v.window())) {
    t_->setObjectName(ObjectName(c));
    QObject::connect(t_, &QTimer::timeout, t_, [this] {
      if (HandlerScope::Running()) return;  // a tick inside another handler is skipped
      const HandlerScope handler;
      timer_.tick();
    });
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
