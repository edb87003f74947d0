/*
 * Carries out the controls' setters: each checks its range, throwing std::out_of_range with the
 * control's name, updates the state, tells the observers and raises the change event only on a
 * real change. A ListBox can show a shared table without a copy; its first edit copies the table
 * into its own rows through ownRows.
 */
#include "controls/Controls.h"

#include <stdexcept>

namespace zu10 {

std::vector<ListBox::Row>& ListBox::ownRows() {
  if (shared_) {
    rows_ = *shared_;
    shared_.reset();
  }
  return rows_;
}

void ListBox::addItem(const std::string& label, int32_t code) {
  // keep holds the shared rows alive while ownRows drops shared_, since the label may point into
  // them.
  const SharedRows keep = shared_;  // the label may be one of the shared rows
  ownRows().push_back({label, code});
  notify();
}

void ListBox::addItems(const std::vector<Row>& rows) {
  const SharedRows keep = shared_;  // the rows may be the shared ones
  std::vector<Row>& own = ownRows();
  own.insert(own.end(), rows.begin(), rows.end());
  notify();
}

void ListBox::addItems(const SharedRows& rows) {
  // Only an empty list adopts the shared rows; otherwise they are copied and appended, and null
  // rows append nothing but still notify.
  if (count() == 0 && rows) {
    rows_.clear();
    shared_ = rows;
    notify();
    return;
  }
  addItems(rows ? *rows : std::vector<Row>());
}

void ListBox::insertItem(int pos, const std::string& label, int32_t code) {
  if (pos < 0 || pos > count()) throw std::out_of_range("ListBox::insertItem " + name());
  const SharedRows keep = shared_;  // the label may be one of the shared rows
  std::vector<Row>& own = ownRows();
  own.insert(own.begin() + pos, Row{label, code});
  // Inserting at or before the selection moves it along: with row 2 selected, an insert at 1
  // leaves row 3 selected.
  if (selected_ >= pos) ++selected_;
  notify();
}

void ListBox::removeItem(int pos) {
  if (pos < 0 || pos >= count()) throw std::out_of_range("ListBox::removeItem " + name());
  std::vector<Row>& own = ownRows();
  own.erase(own.begin() + pos);
  // No onClick is raised here, even though the selection may be lost.
  if (selected_ == pos)
    selected_ = -1;
  else if (selected_ > pos)
    --selected_;
  notify();
}

void ListBox::clear() {
  shared_.reset();
  rows_.clear();
  selected_ = -1;
  notify();
}

void ListBox::setListIndex(int i) {
  if (i < -1 || i >= count()) throw std::out_of_range("ListBox::setListIndex " + name());
  // Reselecting the same row does nothing, not even onClick; observers hear the change before the
  // handler runs.
  if (i == selected_) return;
  selected_ = i;
  notify();
  if (onClick) onClick();
}

void CheckBox::setValue(int v) {
  if (v != 0 && v != 1) throw std::out_of_range("CheckBox::setValue " + name());
  if (assign(value_, v) && onClick) onClick();
}

void OptionButton::setValue(bool v) {
  if (!assign(value_, v)) return;
  if (onValueChanged) onValueChanged();
  if (v && onClick) onClick();
}

void TextBox::setText(const std::string& t) {
  if (assign(text_, t) && onChange) onChange();
}

void TabControl::setPages(const std::vector<std::string>& captions) {
  pages_.clear();
  for (const auto& c : captions) pages_.push_back({c, true});
  notify();
}

void TabControl::setTabVisible(int i, bool v) {
  auto& p = pages_.at(static_cast<size_t>(i));
  if (p.visible == v) return;
  p.visible = v;
  notify();
}

void TabControl::setPlacedFromCorner(int i, bool fromCorner) {
  auto& p = pages_.at(static_cast<size_t>(i));
  if (p.placedFromCorner == fromCorner) return;
  p.placedFromCorner = fromCorner;
  notify();
}

void TabControl::setTab(int i) {
  if (i < 0 || i >= count()) throw std::out_of_range("TabControl::setTab " + name());
  // Selecting a page raises no event; it only notifies observers when the page differs.
  assign(tab_, i);
}

void ProgressBar::setValue(double v) {
  if (v < min_ || v > max_) throw std::out_of_range("ProgressBar::setValue " + name());
  value_ = v;  // views repaint on refresh(), not on every value
}

}  // namespace zu10
