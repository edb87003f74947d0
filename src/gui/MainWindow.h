// The program's one window: the view of frmMain in a QMainWindow of the
// form's size (or less, on a small screen: the form then scrolls), placed
// where start-up put it, with a status bar below the form. Closing it, by
// File / Exit or by the close box, runs the form's unload once.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>

#include "editor/WindowState.h"
#include "editor/frmMain.h"

namespace zu10 {

class FormView;
class RecentMenu;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(frmMain& form, QWidget* parent = nullptr);
  ~MainWindow() override;
  FormView& view() { return *view_; }
  // The window's behaviour, which this view draws and forwards input to.
  WindowState& state() { return *state_; }
  RecentFiles& recentFiles() { return state_->recentFiles(); }

  // Opens a configuration file as File / Open does, without its dialog.
  // True when it was loaded.
  bool OpenFile(const std::string& path) { return state_->OpenFile(path); }
  // The program is ended from outside (see SessionEnd): the form unloads
  // without a question, releasing the unit as Exit does, and the window closes.
  void EndSession();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A window smaller than the form (a small or scaled screen, or made
  // smaller) scrolls it, so that every control can be reached: the form goes
  // into a scroll area the first time the window is smaller, and stays there.
  void ScrollWhenSmaller();

  frmMain& form_;
  std::unique_ptr<WindowState> state_;
  FormView* view_;
  RecentMenu* recent_;
  QSize full_;  // the window's size that shows the whole form
  bool scrolls_ = false;
};

// Start-up as the program runs it: the form's load, then its window (not yet shown).
std::unique_ptr<MainWindow> OpenMainWindow(frmMain& form);

// The program's command line, "zu10-zez [FILE]": opens FILE in the window
// (shown already) as File / Open does. False (with the reason on standard
// error) for arguments it does not take.
bool OpenFromCommandLine(MainWindow& window, const QStringList& arguments);

}  // namespace zu10
