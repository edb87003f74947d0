// The window's style: Fusion, with two changes that suit controls placed at
// fixed positions: a frame's caption sits on its top border (so the frame's
// contents start just below the border, where their positions expect it;
// Fusion puts the caption above the border), and narrow drop-down lists get
// a narrow arrow button so that their short entries ("A" to "D") stay readable.
// The menu bar's overflow arrow is loaded when it is first drawn, not when the
// menu bar is made: loading it probes every image format plugin, which would
// hold up the window's start-up for a button that shows only on overflow.
#pragma once

#include <QProxyStyle>

namespace zu10 {

// A frame's caption font, when it differs from the frame's own font.
constexpr const char* kCaptionFontProperty = "captionFont";

class FormStyle : public QProxyStyle {
  Q_OBJECT
 public:
  FormStyle();
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes FormStyle the application's style (once).
void UseFormStyle();

}  // namespace zu10
