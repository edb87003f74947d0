// Pictures: a named SVG drawn at its own size, or smaller to fit the control.
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>

#include "controls/PictureRaster.h"
#include "gui/Binders.h"

namespace zu10 {

namespace {

// Draws the picture at its own size, centred; scaled down (keeping its
// proportions) only when the label is smaller. At its own size on a screen of
// device pixel ratio 1 it shows the picture as drawn at build time.
void Draw(QLabel& label, const std::string& name, QSize size) {
  const PictureRaster* raster = FindPictureRaster(name);
  if (raster && label.devicePixelRatioF() == 1.0 && raster->width <= size.width() &&
      raster->height <= size.height()) {
    // Kept with its alpha channel, as a pixmap drawn from the SVG is.
    label.setPixmap(
        QPixmap::fromImage(QImage(raster->pixels, raster->width, raster->height,
                                  raster->bytesPerLine, QImage::Format_ARGB32_Premultiplied),
                           Qt::NoOpaqueDetection));
    return;
  }
  const bool named = name.find('.') == std::string::npos;
  QSvgRenderer svg(":/pictures/" + Q(named ? name + ".svg" : name));
  if (!svg.isValid()) return;
  QSizeF fit = svg.defaultSize();
  if (fit.width() > size.width() || fit.height() > size.height())
    fit = fit.scaled(QSizeF(size), Qt::KeepAspectRatio);
  const qreal dpr = label.devicePixelRatioF();
  QPixmap pm((fit * dpr).toSize());
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  svg.render(&p, QRectF(QPointF(0, 0), fit));
  p.end();
  label.setPixmap(pm);
}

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
    // Drawn as soon as the event loop runs: a window that is being opened
    // shows first and its pictures a moment later.
    QTimer::singleShot(0, w_, [label = w_, name, size] {
      if (label) Draw(*label, name, size);
    });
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
