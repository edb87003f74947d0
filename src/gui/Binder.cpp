#include "gui/Binder.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "editor/WindowState.h"
#include "gui/Look.h"

namespace zu10 {

QString ObjectName(const Control& c) {
  QString name = Q(c.name());
  if (c.index() >= 0) name += '_' + QString::number(c.index());
  return name;
}

namespace {

// The height of a drop-down list, the tallest control that a one-line label names.
constexpr int kRowHeight = 21;

// A frame grows downwards to hold a label that grew (never shrinks below its place).
void HoldContents(QGroupBox& frame) {
  constexpr int kBottomMargin = 4;
  const int need = frame.childrenRect().bottom() + 1 + kBottomMargin;
  if (need > frame.height()) frame.resize(frame.width(), need);
}

}  // namespace

bool Binder::FollowsBusy() const {
  return WindowState::BusyDisables(control_);
}

bool Binder::ShownEnabled() const {
  return view_.state().ShownEnabled(control_);
}

void Binder::Place(QWidget& w) {
  const Geometry& g = control_.geometry();
  QRect r = QtRect(g).translated(-origin_);
  if (g.w <= 0 || g.h <= 0) {
    const QSize hint = w.sizeHint();
    if (g.w <= 0) r.setWidth(hint.width());
    if (g.h <= 0) r.setHeight(hint.height());
  } else if (auto* label = qobject_cast<QLabel*>(&w)) {
    if (label->wordWrap()) {
      // A label that wraps its words grows downwards until all of it shows
      // (the toolkit's font may need a line more than the place allows).
      r.setHeight(std::max(g.h, w.heightForWidth(g.w)));
    } else {
      // A one-line label is as high as the list or text box beside it and
      // centres its text, so that both read on the same line.
      r.setHeight(std::max(g.h, kRowHeight));
    }
  }
  w.setGeometry(r);
  if (auto* frame = qobject_cast<QGroupBox*>(w.parentWidget())) HoldContents(*frame);
  if (auto* frame = qobject_cast<QGroupBox*>(&w)) HoldContents(*frame);
}

void Binder::ApplyFont(QWidget& w, const QFont& font) {
  w.setFont(font);
}

bool Binder::SyncCommon(QWidget& w) {
  bool changed = false;
  const Geometry& g = control_.geometry();
  const QPoint origin = view_.Origin(control_);
  const FontSpec& f = control_.font();
  if (!fontApplied_ || !SameFont(f, font_)) {
    const QFont font = ControlFont(view_.baseFont(), f);
    if (fontApplied_ || font != view_.baseFont()) {
      ApplyFont(w, font);
      changed = true;
    }
    font_ = f;
    fontApplied_ = true;
  }
  if (g.x != geometry_.x || g.y != geometry_.y || g.w != geometry_.w || g.h != geometry_.h ||
      origin != origin_) {
    geometry_ = g;
    origin_ = origin;
    Place(w);
    changed = true;
  }
  if (w.isHidden() == control_.visible()) {
    w.setVisible(control_.visible());
    changed = true;
  }
  const bool enabled = ShownEnabled();
  if (w.isEnabledTo(w.parentWidget()) != enabled) {
    w.setEnabled(enabled);
    changed = true;
  }
  if (control_.tooltip() != tooltip_) {
    tooltip_ = control_.tooltip();
    w.setToolTip(Q(tooltip_));
    changed = true;
  }
  return changed;
}

}  // namespace zu10
