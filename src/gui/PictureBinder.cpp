// Pictures: a named SVG drawn at its own size, or smaller to fit the control.
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include "gui/Binders.h"

namespace zu10 {

namespace {

class PictureBinder : public Binder {
 public:
  PictureBinder(BindContext& v, Picture& c, QWidget* parent)
      : Binder(v, c), picture_(c), w_(Named(new QLabel(parent), c)) {
    w_->setAlignment(Qt::AlignCenter);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSize size = w_->size();
    std::string name = picture_.resource().empty() ? picture_.name() : picture_.resource();
    if ((size == drawn_ && name == name_) || size.isEmpty()) return;
    drawn_ = size;
    name_ = name;
    if (name.find('.') == std::string::npos) name += ".svg";
    QSvgRenderer svg(":/pictures/" + Q(name));
    if (!svg.isValid()) return;
    // The picture at its own size, centred; scaled down (keeping its
    // proportions) only when the control is smaller.
    QSizeF fit = svg.defaultSize();
    if (fit.width() > size.width() || fit.height() > size.height())
      fit = fit.scaled(QSizeF(size), Qt::KeepAspectRatio);
    const qreal dpr = w_->devicePixelRatioF();
    QPixmap pm((fit * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), fit));
    p.end();
    w_->setPixmap(pm);
  }

 private:
  Picture& picture_;
  QPointer<QLabel> w_;
  QSize drawn_;
  std::string name_;
};

}  // namespace

std::unique_ptr<Binder> MakePictureBinder(BindContext& view, Picture& picture, QWidget* parent) {
  return std::make_unique<PictureBinder>(view, picture, parent);
}

}  // namespace zu10
