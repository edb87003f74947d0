/*
 * Changes Fusion in four places. Group boxes without a check box get a rounded border drawn
 * through the middle of their caption. Tab frames and that border are painted in bands of scan
 * lines. Lists narrower than kNarrowList get a fixed-width arrow. The tool bar extension icons
 * come from DeferredIcon, whose copies share one lazily loaded icon.
 */
#include "gui/FormStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <memory>

namespace zu10 {

namespace {
constexpr int kNarrowList = 48;  // lists narrower than this get the narrow arrow
// Width in pixels of a narrow list's arrow; the edit field takes the rest of the width.
constexpr int kNarrowArrow = 12;
constexpr int kCaptionIndent = 6;  // where a frame's caption starts on its border
// An icon that asks a style for its pixmaps when it is first drawn or measured.
class DeferredIcon : public QIconEngine {
 public:
  // Keeps only the style and the pixmap id; no icon is loaded until Icon() first runs.
  DeferredIcon(const QStyle* style, QStyle::StandardPixmap which)
      : state_(std::make_shared<State>(State{style, which, {}, false})) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // The style's standard icons all have pixmaps: no need to load one to say so.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("zu10.DeferredIcon"); }
  // The copy shares state_, so a load made through either copy serves both.
  QIconEngine* clone() const override { return new DeferredIcon(*this); }

 private:
  struct State {
    QPointer<const QStyle> style;
    QStyle::StandardPixmap which;
    QIcon icon;
    bool loaded;
  };
  // Loads only once. While the style is gone (the QPointer is null), it returns the empty icon and
  // leaves loaded false, so a later call tries again.
  const QIcon& Icon() {
    if (!state_->loaded && state_->style) {
      state_->icon = state_->style->standardIcon(state_->which);
      state_->loaded = true;
    }
    return state_->icon;
  }
  std::shared_ptr<State> state_;  // shared by copies: loaded once
};

constexpr int kLineBand = 64;         // a line gives one span per scan line
constexpr int kAntialiasedBand = 24;  // up to three per scan line: edge, inside, edge

}  // namespace

// Example: an area at top 0 and 100 high, with band 64, clips to y ≤ 63, reaching far above, then
// to y ≥ 64, reaching far below. With band ≤ 0, or an area no higher than band, draw runs once
// with no extra clip.
void DrawInBands(QPainter* painter, const QRect& area, int band,
                 const std::function<void()>& draw) {
  // Stands for unbounded: the sides of each clip and the outer ends of the first and last bands
  // reach 2^20 pixels out.
  constexpr int kFar = 1 << 20;
  if (band <= 0 || area.height() <= band) {
    draw();
    return;
  }
  for (int top = area.top(); top <= area.bottom(); top += band) {
    // The first and last bands reach beyond the area, so that nothing drawn
    // outside it is lost.
    const int from = top == area.top() ? -kFar : top;
    const int to = top + band > area.bottom() ? kFar : top + band - 1;
    painter->save();
    // IntersectClip keeps any clip the painter already has, so a band can only narrow it.
    painter->setClipRect(QRect(QPoint(-kFar, from), QPoint(kFar, to)), Qt::IntersectClip);
    draw();
    painter->restore();
  }
}

// The proxy takes ownership of the Fusion style it wraps.
FormStyle::FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  // Checkable group boxes and all other controls keep Fusion's drawing.
  if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The border runs through the middle of the caption, which is cut out of it.
  const QVariant captionFont = widget ? widget->property(kCaptionFontProperty) : QVariant();
  const QFont font = captionFont.isValid() ? captionFont.value<QFont>() : painter->font();
  const QFontMetrics fm(font);
  const bool titled = !box->text.isEmpty();
  // The cut-out starts kCaptionIndent in and is 4 pixels wider than the text; an untitled box gets
  // a zero-width cut and a border at the top.
  const QRect title(kCaptionIndent, 0, titled ? fm.horizontalAdvance(box->text) + 4 : 0,
                    fm.height());
  const int top = titled ? fm.height() / 2 : 0;
  // The border starts half a caption height down, and the half-pixel shift centres the antialiased
  // line on pixels: with a font height of 14 and a rect top of 0, the top edge lies at y 7.5.
  const QRectF border = QRectF(box->rect.adjusted(0, top, -1, -1)).adjusted(0.5, 0.5, 0, 0);
  DrawInBands(painter, box->rect, kAntialiasedBand, [&] {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRegion(QRegion(box->rect).subtracted(title), Qt::IntersectClip);
    painter->setPen(box->palette.window().color().darker(140));
    // A nearly transparent black fill slightly darkens the inside.
    painter->setBrush(QColor(0, 0, 0, 6));
    painter->drawRoundedRect(border, 2, 2);
    painter->restore();
  });
  if (titled) {
    painter->save();
    painter->setFont(font);
    // The text starts 2 pixels into the cut-out; TextShowMnemonic underlines the access-key
    // letter.
    proxy()->drawItemText(painter, title.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                          box->state & State_Enabled, box->text, QPalette::WindowText);
    painter->restore();
  }
}

void FormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  if (element == PE_FrameTabWidget && option) {
    DrawInBands(painter, option->rect, kLineBand,
                [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
  // Example: at width 40 the arrow covers x 28 to 39 at full height, and the field starts at x 2
  // with a width of 40 − 12 − 4 + 1 = 25.
  if (control == CC_ComboBox && option->rect.width() < kNarrowList &&
      (sub == SC_ComboBoxArrow || sub == SC_ComboBoxEditField)) {
    const QRect r = option->rect;
    constexpr int frame = 2;
    const QRect arrow(r.right() - kNarrowArrow + 1, r.top(), kNarrowArrow, r.height());
    const QRect field(r.left() + frame, r.top() + frame, r.width() - kNarrowArrow - 2 * frame + 1,
                      r.height() - 2 * frame);
    // visualRect mirrors both rects in right-to-left layouts.
    return visualRect(option->direction, r, sub == SC_ComboBoxArrow ? arrow : field);
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

QIcon FormStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                              const QWidget* widget) const {
  // baseStyle() is the wrapped Fusion style, which supplies the icon when it is first needed.
  if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
    return QIcon(new DeferredIcon(baseStyle(), icon));
  return QProxyStyle::standardIcon(icon, option, widget);
}

void UseFormStyle() {
  // Checks the current style first, so repeated calls install no second FormStyle.
  if (!qobject_cast<FormStyle*>(QApplication::style())) QApplication::setStyle(new FormStyle);
}

}  // namespace zu10
