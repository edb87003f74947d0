#include "gui/MainWindow.h"

#include <QCloseEvent>

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/FormStyle.h"
#include "gui/FormView.h"

// Pictures are compiled into the library; a static library has to ask for them.
static void InitPictures() {
  Q_INIT_RESOURCE(pictures);
}

namespace zu10 {

MainWindow::MainWindow(frmMain& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  InitPictures();
  UseFormStyle();
  setObjectName(QStringLiteral("MainWindow"));
  view_ = new FormView(form_, *this);
  new LeaveGuard(this);
  // Controls sit at fixed places; the window keeps the form's size.
  setFixedSize(form_.window.w, form_.window.h);
  move(form_.window.x, form_.window.y);
  form_.CloseWindow = [this] { close(); };
}

MainWindow::~MainWindow() {
  form_.CloseWindow = nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    unloaded_ = true;
    form_.minimized = isMinimized();
    form_.window = {x(), y(), width(), height()};
    form_.Form_Unload();
  }
  event->accept();
}

std::unique_ptr<MainWindow> OpenMainWindow(frmMain& form) {
  form.Form_Load();
  return std::make_unique<MainWindow>(form);
}

}  // namespace zu10
