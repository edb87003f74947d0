#include "gui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <cstdio>

#include "editor/frmMain.h"
#include "gui/FieldEdit.h"
#include "gui/FormStyle.h"
#include "gui/FormView.h"
#include "gui/HandlerScope.h"
#include "gui/RecentFiles.h"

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

MainWindow::MainWindow(frmMain& form, QWidget* parent) : QMainWindow(parent), form_(form) {
  InitPictures();
  UseFormStyle();
  setObjectName(QStringLiteral("MainWindow"));
  view_ = new FormView(form_, *this);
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
  // The title's modified marker follows the unsaved-changes state.
  form_.ModifiedChanged = [this] { setWindowModified(form_.Modified()); };
  setWindowModified(form_.Modified());

  recent_ = new RecentFiles(
      form_.userSettings, *view_->Menu(form_.MenuFile), view_->Action(form_.MenuFileExit),
      [this](const std::string& path) { OpenFile(path); }, this);
  // A file joins the recent files when the window names it.
  form_.txtFileName.observe([window = QPointer<MainWindow>(this)] {
    if (!window || window->form_.txtFileName.text().empty()) return;
    window->recent_->Add(window->form_.LastPath + window->form_.LastFileName);
  });
  form_.CommandFinished = [this](frmMain::Command command, int index,
                                 const CommandOutcome& outcome) {
    ShowOutcome(command, index, outcome);
  };
  // F1 shows the Help page.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] {
    const HandlerScope handler;
    if (!view_->Busy()) form_.SSTab1.setTab(kTabHelp);
  });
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
  const FieldEdit::LeaveChecksHeld held;
  QWidget* form = takeCentralWidget();
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("frmMainScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setBackgroundRole(QPalette::Window);
  scroll->setWidget(form);
  setCentralWidget(scroll);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::OpenFile(const std::string& path) {
  if (view_->Busy()) return false;
  const HandlerScope handler;
  const CommandOutcome outcome = form_.OpenFile(path);
  ShowOutcome(frmMain::Command::Open, -1, outcome);
  return outcome.done();
}

void MainWindow::ShowStatus(const QString& text) {
  statusBar()->showMessage(text);
}

void MainWindow::ShowOutcome(frmMain::Command command, int index, const CommandOutcome& outcome) {
  using Command = frmMain::Command;
  const auto file = [](const std::string& path) { return QDir::toNativeSeparators(Q(path)); };
  // A file with repeat times cut to fit was written all the same.
  const bool saved = outcome.done() || outcome.kind == FailureKind::RepeatTimesCut;
  if (outcome.result == CommandResult::Cancelled) return;
  if (!outcome.done() && !(saved && (command == Command::Save || command == Command::SaveAs))) {
    // What the status bar said before is no longer what just happened.
    ShowStatus(QString());
    return;
  }
  switch (command) {
    case Command::Connect:
      return ShowStatus(form_.UnitConnected ? tr("Connected to the unit")
                                            : tr("Disconnected from the unit"));
    case Command::Read:
      return ShowStatus(tr("Configuration read from the unit"));
    case Command::Write:
      return ShowStatus(tr("Configuration written to the unit"));
    case Command::Verify:
      return ShowStatus(tr("Configuration verified: the unit holds these settings"));
    case Command::Tune:
      if (index <= 0) return ShowStatus(tr("Normal operation; the unit was let go"));
      return ShowStatus(tr("Test modulation on: %1")
                            .arg(Q(form_.cmdPreamble.at(static_cast<size_t>(index)).caption())));
    case Command::New:
      return ShowStatus(QString());
    case Command::Open:
      return ShowStatus(tr("Opened %1").arg(file(form_.LastPath + form_.LastFileName)));
    case Command::Save:
    case Command::SaveAs:
      return ShowStatus(tr("Saved to %1").arg(file(form_.LastPath + form_.LastFileName)));
    case Command::Report:
      return ShowStatus(tr("Report written to %1").arg(file(form_.LastReportPath)));
    case Command::ConnectionLost:
      return ShowStatus(tr("Connection lost: the unit no longer answers"));
  }
}

MainWindow::~MainWindow() {
  form_.CloseWindow = nullptr;
  form_.FocusField = nullptr;
  form_.ModifiedChanged = nullptr;
  form_.CommandFinished = nullptr;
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
    // The stored size is the form's; the window's own size follows the screen.
    form_.window.x = x();
    form_.window.y = y();
    form_.Form_Unload();
  }
  event->accept();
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
