// One binder per control: it owns the link between a control object and its
// widget. Sync() redraws the widget from the control (signals blocked); the
// widget's user signals set the control. A binder knows the view that holds
// it only through BindContext.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "controls/Controls.h"
#include "controls/MenuItem.h"

class QAction;
class QFont;
class QMainWindow;
class QMenu;
class QWidget;

namespace zu10 {

class frmMain;
class RowModels;
class WindowState;

// What a binder needs from the view that holds it.
class BindContext {
 public:
  virtual frmMain& form() = 0;
  virtual QMainWindow& window() = 0;
  // The window's own font; controls that name a font change only what they name.
  virtual const QFont& baseFont() const = 0;
  // The shared row models of the drop-down lists.
  virtual RowModels& models() = 0;
  // Where the point that a control's position counts from lies in its
  // container's widget.
  virtual QPoint Origin(const Control& control) const = 0;
  // Makes the widgets of a tab page that has not been shown yet.
  virtual void BuildPage(const TabControl& tabs, int page) = 0;
  // The menu of a menu bar item (made now if needed).
  virtual QMenu* Menu(MenuItem& menu) = 0;
  // The window's behaviour: the user's input on a control goes there, and
  // it says what is shown enabled while the window is busy.
  virtual WindowState& state() = 0;

 protected:
  ~BindContext() = default;
};

class Binder {
 public:
  Binder(BindContext& view, Control& control) : view_(view), control_(control) {}
  virtual ~Binder() = default;
  Binder(const Binder&) = delete;
  Binder& operator=(const Binder&) = delete;

  Control& control() const { return control_; }
  virtual QWidget* widget() const = 0;
  // Brings the widget in line with the control.
  virtual void Sync() = 0;

  // A tab control's page widgets and where its pages start inside it.
  virtual QWidget* Page(int) const { return nullptr; }
  virtual QPoint ContentsOrigin() const { return {}; }
  // A menu item's action and, for a menu of the menu bar, the menu.
  virtual QAction* Action() const { return nullptr; }
  virtual QMenu* Menu() const { return nullptr; }
  // Whether the widget looks different while the window is busy.
  virtual bool FollowsBusy() const;

 protected:
  // Visible, enabled, tooltip, font and place; true when something changed.
  bool SyncCommon(QWidget& w);
  // Places the widget; a control without a width or height takes the
  // widget's natural size there (labels and check boxes placed by position).
  void Place(QWidget& w);
  // Gives the widget the control's font (only where it differs from the
  // window's: a font set on a widget costs time and passes to its children).
  virtual void ApplyFont(QWidget& w, const QFont& font);
  // Whether the widget is enabled: the control's state, less the busy state.
  bool ShownEnabled() const;

  BindContext& view_;
  Control& control_;

 private:
  Geometry geometry_{-1, -1, -1, -1};
  QPoint origin_;
  FontSpec font_;
  bool fontApplied_ = false;
  std::string tooltip_;
};

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Object name of a control's widget: the name, or "name_k" for array element k.
QString ObjectName(const Control& control);

template <class W>
W* Named(W* w, const Control& c) {
  w->setObjectName(ObjectName(c));
  return w;
}

}  // namespace zu10
