// The behaviour of the main window that does not depend on how it is drawn:
// the busy state and the input it drops, the handler depth, the user's input
// on each kind of control, the title and status texts, the recent files and
// the text fields' input rules. A view makes one WindowState for its frmMain,
// forwards the user's input to it (a click, a choice, a timer tick, a key, an
// inserted text, a field about to lose the focus), and draws what it says:
// every view of the window then behaves alike, and a test needs no view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/Controls.h"
#include "controls/MenuItem.h"
#include "editor/CommandOutcome.h"
#include "editor/FieldInput.h"
#include "editor/RecentFiles.h"
#include "editor/frmMain.h"

namespace zu10 {

// Marks the time a handler of the core runs because of the window. A handler
// runs to its end before the next event is handled, but a message box or a
// file dialog inside it runs an event loop of its own, in which the window's
// timer could fire and start a second handler in the middle of the first
// (the presence probe of tmrConnect would open and close the link in the
// middle of a transfer). The timer skips its ticks while a handler runs.
class HandlerScope {
 public:
  HandlerScope() { ++depth_; }
  ~HandlerScope() { --depth_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
  static bool Running() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

// The kinds of the user's input to the window that a view forwards or drops.
enum class UserInput { Mouse, Wheel, Key, Shortcut, ContextMenu, Touch, Close };

// The status bar's text for a command's outcome: what was done; empty after
// a failure (which has shown its message: what the status bar said before is
// no longer what just happened); nothing (the text stays) when cancelled.
// Paths are shown with the system's separators.
std::optional<std::string> StatusText(const frmMain& form, frmMain::Command command, int index,
                                      const CommandOutcome& outcome);

// A path as the system writes it ("\" between folders on Windows).
std::string ShownPath(const std::string& path);

class WindowState {
 public:
  // Takes over the form's ModifiedChanged and CommandFinished (the title and
  // the status bar follow them) and loads the recent files.
  explicit WindowState(frmMain& form);
  ~WindowState();
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  frmMain& form() { return form_; }
  RecentFiles& recentFiles() { return recent_; }
  FieldInput& fields() { return fields_; }

  // ---- Busy: while a handler that talks to the unit runs, the window is
  // busy: the unit buttons, the menus of the menu bar and the tabs are shown
  // disabled and the user's input is dropped, not kept for later.
  bool Busy() const { return busy_; }
  // Whether the window takes the user's input of this kind now.
  bool Accepts(UserInput) const { return !busy_; }
  // Runs a handler as busy; a handler asked for while busy is dropped.
  void RunBusy(const std::function<void()>& handler);
  // Whether the busy state disables a control (it talks to the unit, is a
  // tab control, or is a menu of the menu bar).
  static bool BusyDisables(const Control& control);
  // Whether a control is shown enabled now: its own state, less the busy state.
  bool ShownEnabled(const Control& control) const;
  // Set by the view: the busy state began (true) or ended (false); the view
  // redraws the controls it disables and shows its busy look.
  std::function<void(bool busy)> BusyChanged;
  // Set by the view: delivers the input that waited while the handler ran,
  // before the busy state ends, so that it is dropped.
  std::function<void()> DeliverWaitingInput;

  // ---- The user's input on controls. Each runs as a handler (the timer
  // keeps out meanwhile).
  void Click(PushButton& button);  // a unit button runs busy; others not while busy
  void Click(MenuItem& item);      // dropped while busy
  void Tick(Timer& timer);         // skipped while another handler runs
  void Choose(ListBox& list, int row);
  void Check(CheckBox& box, bool on);
  void Select(OptionButton& option);
  void ShowTab(TabControl& tabs, int page);
  // The Help key: brings the Help page to the front (not while busy).
  void HelpKey();
  // Opens a configuration file as File / Open does, without its dialog (a
  // file named on the command line, or a recent file); not while busy.
  // True when it was loaded.
  bool OpenFile(const std::string& path);
  // The user closes the window (File / Exit, the close box): true when it
  // may close. The first time, unsaved changes are asked about (Cancel keeps
  // the window open); then the window's place is kept and the form unloads,
  // once.
  bool Close(int x, int y, bool minimized);
  // The program is ended from outside (a signal, the end of the desktop
  // session): nobody is there to answer a question, so unsaved changes are
  // not asked about; the unit is released (a test modulation ended) and the
  // form unloads as on Exit, once.
  void EndSession(int x, int y, bool minimized);

  // ---- Title: the configuration's file ("Untitled" before it has one),
  // the modified marker, and the program's title. marker stands where the
  // view draws the marker itself; Title() puts "*" there while modified.
  std::string Title(const std::string& marker) const;
  std::string Title() const { return Title(form_.Modified() ? "*" : ""); }
  std::function<void()> TitleChanged;

  // ---- Status bar: what just happened.
  const std::string& Status() const { return status_; }
  void ShowStatus(const std::string& text);
  std::function<void()> StatusChanged;

 private:
  frmMain& form_;
  RecentFiles recent_;
  FieldInput fields_;
  bool busy_ = false;
  bool unloaded_ = false;
  bool tuningShown_ = false;  // the status bar says a test modulation is on
  std::string status_;
  // Observers registered on the form's controls outlive this object: they
  // hold it through this flag.
  std::shared_ptr<WindowState*> self_;
};

}  // namespace zu10
