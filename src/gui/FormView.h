// The Qt view of frmMain: one widget per control object, created by the
// control's kind and placed in its container, kept in step with the control
// both ways. Model changes reach the widgets through the controls' observers
// (with signals blocked, so that a redraw never comes back as a change); the
// user's changes go into the controls, whose handlers then run in the core.
//
// The widgets of a tab page are made when the page is first shown (or first
// asked for), and so is the widget of a control that is hidden when its page
// is made: a widget takes its control's whole state when it is made, so a
// widget made late looks as if it had followed every change, and it takes
// its place among its siblings (stacking and focus order) as if made with them.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/Controls.h"
#include "controls/MenuItem.h"
#include "gui/Binder.h"

class QMenu;

namespace zu10 {

class DropInput;
class frmMain;
class RowModels;
class WindowState;

class FormView : public QObject, public BindContext {
  Q_OBJECT
 public:
  // Builds the widgets of every control of the state's form inside window
  // (a form widget as its central widget, its menu bar and title).
  FormView(WindowState& state, QMainWindow& window);
  ~FormView() override;

  frmMain& form() override { return form_; }
  // The widget that holds the form's controls (the window's central widget,
  // or inside the window's scroll area).
  QWidget* FormWidget() const { return central_; }
  QMainWindow& window() override { return window_; }

  // The widget of a control, made now if its page has not been shown yet
  // (null for controls without one, e.g. the timer).
  QWidget* Widget(Control& control);
  // The widget of a control by its name and array index (-1: single control).
  QWidget* Widget(const std::string& name, int index = -1);
  // Makes the widgets of a tab page that has not been shown yet.
  void BuildPage(const TabControl& tabs, int page) override;
  // Makes every widget now, hidden ones too (for tools that look at every page).
  void BuildAll();
  // The page widget of a tab control's page.
  QWidget* Page(const TabControl& tabs, int page) const;
  // The menu action of a menu item, and the menu of a menu bar item.
  class QAction* Action(const MenuItem& item) const;
  QMenu* Menu(MenuItem& menu) override;

  // Object name of a control's widget: the name, or "name_k" for array element k.
  static QString ObjectName(const Control& control);

  // Distinct list models in use (lists showing the same rows share one).
  int SharedListModels() const;

  // Where the point that a control's position counts from lies in its
  // container's widget: (0, 0) except on a tab page whose controls count
  // from the tab control's corner, above the page's own top-left.
  QPoint Origin(const Control& control) const override;
  RowModels& models() override { return *models_; }
  const QFont& baseFont() const override { return baseFont_; }
  WindowState& state() override { return state_; }

 private:
  class LaterBinder;
  // Makes a control's widget now, or, for a hidden control that holds no
  // others, when the control is first shown or its widget is asked for.
  void Build(Control& control);
  Binder& Ensure(Control& control);
  // The binder and widget of a control whose widget was put off.
  std::unique_ptr<Binder> MakeLate(Control& control);
  // The widget a control has now (null while its making is put off).
  QWidget* MadeWidget(const Control& control) const;
  Binder& Adopt(Control& control, std::shared_ptr<Binder> binder);
  // Shows the busy state (or its end) on the widgets that follow it.
  void SyncBusy();
  // Shows the busy look and drops the input meanwhile, or ends both.
  void ShowBusy(bool busy);
  void SyncTitle();
  QWidget* Container(const Control& control);

  WindowState& state_;
  frmMain& form_;
  QMainWindow& window_;
  QWidget* central_;
  QFont baseFont_;
  RowModels* models_;
  std::unique_ptr<DropInput> dropped_;  // while busy
  std::map<const Control*, std::shared_ptr<Binder>> binders_;
  std::vector<std::weak_ptr<Binder>> followBusy_;
  // Controls that hold other controls (their widgets are never put off).
  std::set<const Control*> containers_;
  // Controls waiting for their tab page to be shown, by tab control and page.
  std::map<std::pair<const Control*, int>, std::vector<Control*>> pending_;
};

}  // namespace zu10
