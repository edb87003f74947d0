// The window's style: Fusion, with two changes that suit controls placed at
// fixed positions: a frame's caption sits on its top border (so the frame's
// contents start just below the border, where their positions expect it;
// Fusion puts the caption above the border), and narrow drop-down lists get
// a narrow arrow button so that their short entries ("A" to "D") stay readable.
// The menu bar's overflow arrow is loaded when it is first drawn, not when the
// menu bar is made: loading it probes every image format plugin, which would
// hold up the window's start-up for a button that shows only on overflow.
// Tab and group frames are drawn in bands (DrawInBands below), with the same
// pixels.
#pragma once

#include <QProxyStyle>
#include <functional>

namespace zu10 {

// A frame's caption font, when it differs from the frame's own font.
constexpr const char* kCaptionFontProperty = "captionFont";

class FormStyle : public QProxyStyle {
  Q_OBJECT
 public:
  FormStyle();
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Qt's raster engine hands a fill of more than 96 scan lines to its GUI
// thread pool and waits for it, starting the pool's threads on first use.
// For a frame's edges, a few pixels wide and a page high, that costs far more
// than the fill, most of all at start-up. So the style draws frames through
// this: draw() runs once for each band of `band` scan lines of `area`, under
// a clip of that band, so that each band's fills stay on the calling thread.
// Every pixel is drawn once, as it would be in one go.
void DrawInBands(QPainter* painter, const QRect& area, int band,
                 const std::function<void()>& draw);

// Makes FormStyle the application's style (once).
void UseFormStyle();

}  // namespace zu10
