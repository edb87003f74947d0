// How control properties look in Qt: colours, fonts, alignment, geometry.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>

#include "controls/Controls.h"

class QPalette;

namespace zu10 {

// A colour value of the window's controls: 0x00BBGGRR, or a system colour
// (high bit set, low byte the system colour index) taken from the palette.
QColor VbColor(uint32_t value, const QPalette& palette);

// The base font with a control's font applied. Weight and size are always set,
// so a bold frame caption does not make the frame's contents bold.
QFont ControlFont(const QFont& base, const FontSpec& spec);
bool SameFont(const FontSpec& a, const FontSpec& b);

Qt::Alignment QtAlign(Align a);

inline QRect QtRect(const Geometry& g) {
  return QRect(g.x, g.y, g.w, g.h);
}

}  // namespace zu10
