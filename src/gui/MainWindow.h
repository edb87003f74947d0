// The program's one window: the view of frmMain in a QMainWindow of the
// form's size, placed where start-up put it. Closing it, by File / Exit or
// by the close box, runs the form's unload once.
#pragma once

#include <QMainWindow>
#include <memory>

namespace zu10 {

class frmMain;
class FormView;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(frmMain& form, QWidget* parent = nullptr);
  ~MainWindow() override;
  FormView& view() { return *view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  frmMain& form_;
  FormView* view_;
  bool unloaded_ = false;
};

// Start-up as the program runs it: the form's load, then its window (not yet shown).
std::unique_ptr<MainWindow> OpenMainWindow(frmMain& form);

}  // namespace zu10
