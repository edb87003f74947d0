/*
 * Turns the colour, font and alignment values of the controls into Qt values. A colour with the
 * high bit set is looked up in a table of system colour indexes and read from the given palette.
 * Any other colour is split into red, green and blue bytes.
 */
#include "gui/Look.h"

#include <QPalette>

namespace zu10 {

namespace {

// The system colours the window uses, by their index.
struct SystemColour {
  uint32_t index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
// Only the indexes listed here are known; an index not in the table falls back to the palette's
// Window colour in VbColor.
constexpr SystemColour kSystemColours[] = {
    {0x05, QPalette::Active, QPalette::Base},             // window background
    {0x08, QPalette::Active, QPalette::Text},             // window text
    {0x0D, QPalette::Active, QPalette::Highlight},        // highlight
    {0x0E, QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {0x0F, QPalette::Active, QPalette::Button},           // button face
    {0x10, QPalette::Active, QPalette::Mid},              // button shadow
    {0x11, QPalette::Disabled, QPalette::Text},           // grey text
    {0x12, QPalette::Active, QPalette::ButtonText},       // button text
    {0x14, QPalette::Active, QPalette::Light},            // 3-D highlight
    {0x17, QPalette::Active, QPalette::ToolTipText},      // tooltip text
    {0x18, QPalette::Active, QPalette::ToolTipBase},      // tooltip background
};

}  // namespace

QColor VbColor(uint32_t value, const QPalette& palette) {
  // Only the low byte picks the system colour; the bits between it and the high bit are ignored.
  if (value & 0x80000000u) {
    for (const auto& s : kSystemColours)
      if (s.index == (value & 0xFFu)) return palette.color(s.group, s.role);
    return palette.color(QPalette::Window);
  }
  // The low byte is red. For example 0x0000FF80 gives red 0x80, green 0xFF, blue 0.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QFont ControlFont(const QFont& base, const FontSpec& spec) {
  QFont f(base);
  if (!spec.family.empty()) f.setFamily(QString::fromStdString(spec.family));
  // A size of zero or less keeps the base font's point size.
  f.setPointSizeF(spec.size > 0 ? spec.size : base.pointSizeF());
  f.setBold(spec.bold);
  return f;
}

bool SameFont(const FontSpec& a, const FontSpec& b) {
  return a.bold == b.bold && a.size == b.size && a.family == b.family;
}

Qt::Alignment QtAlign(Align a) {
  switch (a) {
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Right:
      return Qt::AlignRight;
    case Align::Left:
      break;
  }
  // Left, and any value not handled above, aligns left.
  return Qt::AlignLeft;
}

}  // namespace zu10
