#include "gui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <cstdio>

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/FormStyle.h"
#include "gui/FormView.h"
#include "gui/RecentMenu.h"

// Pictures are compiled into the library; a static library has to ask for them.
static void InitPictures() {
  Q_INIT_RESOURCE(pictures);
}

namespace zu10 {

namespace {

constexpr QSize kMinimumSize(240, 180);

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

// The window's size on the screen it opens on: the form's size, or less
// where the screen is smaller (room left for the window's frame).
QSize FitOnScreen(QPoint at, QSize full) {
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return full;
  constexpr int kFrame = 40;
  const QSize room = screen->availableGeometry().size() - QSize(kFrame / 4, kFrame);
  return full.boundedTo(room.expandedTo(kMinimumSize));
}

}  // namespace

MainWindow::MainWindow(frmMain& form, QWidget* parent)
    : QMainWindow(parent), form_(form), state_(std::make_unique<WindowState>(form)) {
  InitPictures();
  UseFormStyle();
  setObjectName(QStringLiteral("MainWindow"));
  view_ = new FormView(*state_, *this);
  new LeaveGuard(this);
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  // Controls sit at fixed places on a form of the window's size (less its
  // menu bar); the status bar adds its height below. The window may be made
  // smaller (the form then scrolls), never larger than the form.
  const int menuHeight = menuBar()->sizeHint().height();
  view_->FormWidget()->setFixedSize(form_.window.w, form_.window.h - menuHeight);
  full_ = QSize(form_.window.w, form_.window.h + statusBar()->sizeHint().height());
  setMaximumSize(full_);
  setMinimumSize(kMinimumSize);
  resize(FitOnScreen(QPoint(form_.window.x, form_.window.y), full_));
  ScrollWhenSmaller();
  move(OnAScreen(QPoint(form_.window.x, form_.window.y), size()));
  form_.CloseWindow = [this] { close(); };
  form_.FocusField = [this](Control& field) {
    if (QWidget* widget = view_->Widget(field)) widget->setFocus();
  };
  recent_ = new RecentMenu(
      state_->recentFiles(), *view_->Menu(form_.MenuFile), view_->Action(form_.MenuFileExit),
      [this](const std::string& path) { OpenFile(path); }, this);
  // The status bar says what the core says just happened.
  state_->StatusChanged = [this] { statusBar()->showMessage(Q(state_->Status())); };
  // F1 shows the Help page.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { state_->HelpKey(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ScrollWhenSmaller();
}

void MainWindow::ScrollWhenSmaller() {
  if (scrolls_ || (width() >= full_.width() && height() >= full_.height())) return;
  scrolls_ = true;
  // Moving the form hides it for a moment: the field with the focus keeps it
  // (its leave check does not run for that).
  QWidget* focus = QApplication::focusWidget();
  if (focus && !view_->FormWidget()->isAncestorOf(focus)) focus = nullptr;
  const FieldInput::Held held(state_->fields());
  QWidget* form = takeCentralWidget();
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("frmMainScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setBackgroundRole(QPalette::Window);
  scroll->setWidget(form);
  setCentralWidget(scroll);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
  form_.CloseWindow = nullptr;
  form_.FocusField = nullptr;
  state_->StatusChanged = nullptr;
  // The view and the recent files' menu hold the state: they go first.
  delete recent_;
  delete view_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The core asks about unsaved changes (Cancel keeps the window open) and
  // unloads the form once. The stored size is the form's; the window's own
  // size follows the screen.
  if (!state_->Close(x(), y(), isMinimized())) {
    event->ignore();
    return;
  }
  event->accept();
}

void MainWindow::EndSession() {
  state_->EndSession(x(), y(), isMinimized());
  close();
}

std::unique_ptr<MainWindow> OpenMainWindow(frmMain& form) {
  form.Form_Load();
  return std::make_unique<MainWindow>(form);
}

bool OpenFromCommandLine(MainWindow& window, const QStringList& arguments) {
  const QStringList files = arguments.mid(1);
  if (files.size() > 1 || (!files.isEmpty() && files[0].startsWith('-'))) {
    std::fprintf(stderr, "Usage: zu10-zez [FILE]\n");
    return false;
  }
  if (!files.isEmpty()) window.OpenFile(QFileInfo(files[0]).absoluteFilePath().toStdString());
  return true;
}

}  // namespace zu10
