#include "gui/FormStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace zu10 {

namespace {
constexpr int kNarrowList = 48;  // lists narrower than this get the narrow arrow
constexpr int kNarrowArrow = 12;
constexpr int kCaptionIndent = 6;  // where a frame's caption starts on its border
}  // namespace

FormStyle::FormStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FormStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The border runs through the middle of the caption, which is cut out of it.
  const QVariant captionFont = widget ? widget->property(kCaptionFontProperty) : QVariant();
  const QFont font = captionFont.isValid() ? captionFont.value<QFont>() : painter->font();
  const QFontMetrics fm(font);
  const bool titled = !box->text.isEmpty();
  const QRect title(kCaptionIndent, 0, titled ? fm.horizontalAdvance(box->text) + 4 : 0,
                    fm.height());
  const int top = titled ? fm.height() / 2 : 0;
  const QRectF border = QRectF(box->rect.adjusted(0, top, -1, -1)).adjusted(0.5, 0.5, 0, 0);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setClipRegion(QRegion(box->rect).subtracted(title));
  painter->setPen(box->palette.window().color().darker(140));
  painter->setBrush(QColor(0, 0, 0, 6));
  painter->drawRoundedRect(border, 2, 2);
  painter->restore();
  if (titled) {
    painter->save();
    painter->setFont(font);
    proxy()->drawItemText(painter, title.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                          box->state & State_Enabled, box->text, QPalette::WindowText);
    painter->restore();
  }
}

QRect FormStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const {
  if (control == CC_ComboBox && option->rect.width() < kNarrowList &&
      (sub == SC_ComboBoxArrow || sub == SC_ComboBoxEditField)) {
    const QRect r = option->rect;
    constexpr int frame = 2;
    const QRect arrow(r.right() - kNarrowArrow + 1, r.top(), kNarrowArrow, r.height());
    const QRect field(r.left() + frame, r.top() + frame, r.width() - kNarrowArrow - 2 * frame + 1,
                      r.height() - 2 * frame);
    return visualRect(option->direction, r, sub == SC_ComboBoxArrow ? arrow : field);
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

void UseFormStyle() {
  if (!qobject_cast<FormStyle*>(QApplication::style())) QApplication::setStyle(new FormStyle);
}

}  // namespace zu10
