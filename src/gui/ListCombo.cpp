/*
 * RowModels keeps one QStringListModel for each distinct list of rows, so lists with equal rows
 * share a model. Lookup first narrows by a hash of the rows, then compares row by row, so hash
 * collisions cannot mix two lists up. ListCombo is a combo box with a locked mode: while locked it
 * paints itself as a sunken read-only text box and refuses the popup, keys and focus. The wheel
 * only reaches it while it is unlocked and has the focus.
 */
#include "gui/ListCombo.h"

#include <QKeyEvent>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QWheelEvent>
#include <functional>

namespace zu10 {

namespace {

// Rows match when they are in the same order with equal code and label; other fields of a Row play
// no part.
bool SameRows(const std::vector<ListBox::Row>& a, const std::vector<ListBox::Row>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].label != b[i].label) return false;
  return true;
}

// Mixes the count, each label's hash and the shifted code. Equal rows always give equal hashes,
// and collisions only cost a SameRows comparison in Get.
size_t HashRows(const std::vector<ListBox::Row>& rows) {
  size_t h = rows.size();
  for (const auto& r : rows)
    h = h * 1000003u ^ std::hash<std::string>{}(r.label) ^ (static_cast<size_t>(r.code) << 1);
  return h;
}

}  // namespace

QStringListModel* RowModels::Get(const std::vector<ListBox::Row>& rows) {
  const size_t hash = HashRows(rows);
  // All entries whose hash matches are checked, since several row lists may share one hash.
  for (auto [it, end] = byHash_.equal_range(hash); it != end; ++it)
    if (SameRows(it->second->rows, rows)) return it->second->model;
  QStringList labels;
  labels.reserve(static_cast<qsizetype>(rows.size()));
  for (const auto& r : rows) labels << QString::fromStdString(r.label);
  // The model is a child of this object, so it is deleted with RowModels. Each Entry is held by a
  // unique_ptr, so the Entry pointers in both maps stay valid while entries_ grows.
  entries_.push_back(std::make_unique<Entry>(Entry{rows, new QStringListModel(labels, this)}));
  const Entry* e = entries_.back().get();
  byHash_.emplace(hash, e);
  byModel_.emplace(e->model, e);
  return e->model;
}

bool RowModels::Shows(const QStringListModel* model, const std::vector<ListBox::Row>& rows) const {
  // A null model, or one not made here, is never found, so a list's first Sync always takes a
  // model from Get.
  auto it = byModel_.find(model);
  return it != byModel_.end() && SameRows(it->second->rows, rows);
}

ListCombo::ListCombo(QWidget* parent) : QComboBox(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void ListCombo::setLocked(bool locked, const QColor& background) {
  locked_ = locked;
  background_ = background;
  // A locked list cannot take the focus, so the hasFocus test in wheelEvent keeps the wheel away
  // from it as well.
  setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
  update();
}

void ListCombo::paintEvent(QPaintEvent* event) {
  if (!locked_) return QComboBox::paintEvent(event);
  QStylePainter painter(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
  frame.midLineWidth = 0;
  frame.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
  frame.palette.setColor(QPalette::Base, background_);
  painter.drawPrimitive(QStyle::PE_PanelLineEdit, frame);
  constexpr int kMargin = 3;
  // The text is inset by the margin plus the style's frame width on the left, and by the margin
  // alone on the right.
  const QRect text = rect().adjusted(kMargin + frame.lineWidth, 0, -kMargin, 0);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

void ListCombo::showPopup() {
  if (!locked_) QComboBox::showPopup();
}

void ListCombo::keyPressEvent(QKeyEvent* event) {
  // An ignored key goes on to the parent widget.
  if (locked_)
    event->ignore();
  else
    QComboBox::keyPressEvent(event);
}

void ListCombo::wheelEvent(QWheelEvent* event) {
  // Ignored, the wheel goes on to the form (which scrolls when it can).
  if (locked_ || !hasFocus())
    event->ignore();
  else
    QComboBox::wheelEvent(event);
}

}  // namespace zu10
