#include "gui/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/FormStyle.h"
#include "gui/FormView.h"
#include "gui/HandlerScope.h"

// Pictures are compiled into the library; a static library has to ask for them.
static void InitPictures() {
  Q_INIT_RESOURCE(pictures);
}

namespace zu10 {

namespace {

// A stored position from another screen setup can put the window where no
// screen shows its title bar; it then opens at the primary screen's corner.
QPoint OnAScreen(QPoint at, QSize size) {
  constexpr int kTitleHeight = 30, kGrip = 100;
  const QRect title(at, QSize(size.width(), kTitleHeight));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry().intersected(title);
    if (seen.width() >= kGrip && seen.height() >= kTitleHeight / 2) return at;
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->availableGeometry().topLeft() : QPoint();
}

}  // namespace

MainWindow::MainWindow(frmMain& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  InitPictures();
  UseFormStyle();
  setObjectName(QStringLiteral("MainWindow"));
  view_ = new FormView(form_, *this);
  new LeaveGuard(this);
  // Controls sit at fixed places; the window keeps the form's size.
  setFixedSize(form_.window.w, form_.window.h);
  move(OnAScreen(QPoint(form_.window.x, form_.window.y), size()));
  form_.CloseWindow = [this] { close(); };
  form_.FocusField = [this](Control& field) {
    if (QWidget* widget = view_->Widget(field)) widget->setFocus();
  };
}

MainWindow::~MainWindow() {
  form_.CloseWindow = nullptr;
  form_.FocusField = nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    const HandlerScope handler;
    // Unsaved changes are asked about; Cancel keeps the window open.
    if (!form_.Form_QueryUnload()) {
      event->ignore();
      return;
    }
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
