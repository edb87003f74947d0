// One binder per control: it owns the link between a control object and its
// widget. Sync() redraws the widget from the control (signals blocked); the
// widget's user signals set the control.
#pragma once

#include <QPoint>
#include <QPointer>
#include <memory>
#include <string>

#include "controls/Controls.h"
#include "controls/MenuItem.h"

class QWidget;
class QLabel;
class QMenu;
class QAction;
class QTimer;
class QFont;

namespace zu10 {

class FormView;

class Binder {
 public:
  Binder(FormView& view, Control& control) : view_(view), control_(control) {}
  virtual ~Binder() = default;
  Binder(const Binder&) = delete;
  Binder& operator=(const Binder&) = delete;

  Control& control() const { return control_; }
  virtual QWidget* widget() const = 0;
  // Brings the widget in line with the control.
  virtual void Sync() = 0;

 protected:
  // Visible, enabled, tooltip, font and place; true when something changed.
  bool SyncCommon(QWidget& w);
  // Places the widget; a control without a width or height takes the
  // widget's natural size there (labels and check boxes placed by position).
  void Place(QWidget& w);
  // Gives the widget the control's font (only where it differs from the
  // window's: a font set on a widget costs time and passes to its children).
  virtual void ApplyFont(QWidget& w, const QFont& font);

  FormView& view_;
  Control& control_;

 private:
  Geometry geometry_{-1, -1, -1, -1};
  QPoint origin_;
  FontSpec font_;
  bool fontApplied_ = false;
  std::string tooltip_;
};

// Creates the binder and widget for a control of any kind. parent is the
// widget of the control's container.
std::unique_ptr<Binder> MakeBinder(FormView& view, Control& control, QWidget* parent);

// The binder of a tab control hands out its page widgets.
QWidget* TabPage(Binder& tabs, int page);
QPoint TabContentsOrigin(Binder& tabs);
// The binder of a menu item hands out its action and, for a menu, the menu.
QAction* MenuAction(Binder& item);
QMenu* MenuOf(Binder& item);

}  // namespace zu10
