// Drop-down lists: a combo box that can be a read-only display, and the
// shared row models behind them. The rows of a value table never change, so
// every list that shows the same rows shares one model; a list whose rows
// change (the zone mode lists) simply moves to the model of its new rows.
#pragma once

#include <QComboBox>
#include <QStringListModel>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controls/Controls.h"

namespace zu10 {

class RowModels : public QObject {
 public:
  using QObject::QObject;
  // The one model that shows these rows (created on first use, kept).
  QStringListModel* Get(const std::vector<ListBox::Row>& rows);
  // Whether a model shows exactly these rows.
  bool Shows(const QStringListModel* model, const std::vector<ListBox::Row>& rows) const;
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::vector<ListBox::Row> rows;
    QStringListModel* model;
  };
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_multimap<size_t, const Entry*> byHash_;
  std::unordered_map<const QStringListModel*, const Entry*> byModel_;
};

// A list takes the mouse wheel only while it has the keyboard focus, as in
// other desktop programs: a wheel turned over a list on its way elsewhere
// (scrolling the form, the list sliding under the pointer) goes to the form
// and changes no setting. A click or Tab gives the list the focus; the wheel
// never does.
class ListCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit ListCombo(QWidget* parent = nullptr);
  // A locked list shows its selection but cannot be opened or changed; it
  // looks like a read-only text box with the background given.
  void setLocked(bool locked, const QColor& background);
  bool locked() const { return locked_; }
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool locked_ = false;
  QColor background_;
};

}  // namespace zu10
