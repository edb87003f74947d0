#include "gui/FormView.h"

#include <QApplication>
#include <QMenuBar>
#include <algorithm>
#include <iterator>

#include "editor/WindowState.h"
#include "editor/frmMain.h"
#include "gui/Binders.h"
#include "gui/DropInput.h"
#include "gui/ListCombo.h"

namespace zu10 {

namespace {

// The tab page a control lies on, at any depth (null when on none).
std::pair<const Control*, int> PageOf(const Control& control) {
  for (const Control* c = &control; c->parent(); c = c->parent())
    if (dynamic_cast<const TabControl*>(c->parent())) return {c->parent(), c->parentPage()};
  return {nullptr, -1};
}

// Controls whose widget may be made when first shown: widgets that hold no
// others (menus, timers, frames and tab controls are made at once).
bool MayWaitWhileHidden(const Control& c) {
  return dynamic_cast<const Label*>(&c) || dynamic_cast<const TextBox*>(&c) ||
         dynamic_cast<const PushButton*>(&c) || dynamic_cast<const CheckBox*>(&c) ||
         dynamic_cast<const OptionButton*>(&c) || dynamic_cast<const ListBox*>(&c) ||
         dynamic_cast<const ProgressBar*>(&c) || dynamic_cast<const Picture*>(&c);
}

}  // namespace

// Stands for the binder of a hidden control until the control is shown or
// its widget is asked for; then makes it and passes everything on to it.
// A widget that nobody sees costs nothing at start-up.
class FormView::LaterBinder : public Binder {
 public:
  LaterBinder(FormView& view, Control& control) : Binder(view, control), view_(view) {}
  QWidget* widget() const override { return Made().widget(); }
  void Sync() override {
    if (made_)
      made_->Sync();
    else if (control_.visible())
      Made();
  }
  QWidget* Page(int page) const override { return Made().Page(page); }
  QPoint ContentsOrigin() const override { return Made().ContentsOrigin(); }
  QAction* Action() const override { return Made().Action(); }
  QMenu* Menu() const override { return Made().Menu(); }
  // Not known until made; a binder that does not follow it syncs unchanged.
  bool FollowsBusy() const override { return true; }
  bool made() const { return made_ != nullptr; }
  Binder& Made() const {
    if (!made_) made_ = view_.MakeLate(control_);
    return *made_;
  }

 private:
  FormView& view_;
  mutable std::unique_ptr<Binder> made_;
};

FormView::FormView(WindowState& state, QMainWindow& window)
    : QObject(&window),
      state_(state),
      form_(state.form()),
      window_(window),
      central_(new QWidget(&window)),
      models_(new RowModels(this)) {
  // The window's own font; controls that name a font change only what they name.
  baseFont_ = QFont(QStringLiteral("Arial"));
  baseFont_.setPointSizeF(8.25);
  window_.setFont(baseFont_);
  central_->setObjectName(QStringLiteral("frmMain"));
  // The window puts it in a scroll area when it is smaller than the form.
  window_.setCentralWidget(central_);
  std::vector<Control*> now;
  for (Control* c : form_.AllControls()) {
    if (c->parent()) containers_.insert(c->parent());
    const auto page = PageOf(*c);
    if (page.first)
      pending_[page].push_back(c);
    else
      now.push_back(c);
  }
  // The title bar, and the busy look.
  state_.TitleChanged = [this] { SyncTitle(); };
  SyncTitle();
  state_.BusyChanged = [this](bool busy) { ShowBusy(busy); };
  state_.DeliverWaitingInput = [] { QCoreApplication::processEvents(); };
  for (Control* c : now) Build(*c);
}

FormView::~FormView() {
  state_.TitleChanged = nullptr;
  state_.BusyChanged = nullptr;
  state_.DeliverWaitingInput = nullptr;
}

void FormView::SyncTitle() {
  // The core's title with Qt's place for the modified marker, which Qt
  // draws while the window is modified.
  const QString title = Q(state_.Title("[*]"));
  if (window_.windowTitle() != title) window_.setWindowTitle(title);
  if (window_.isWindowModified() != form_.Modified()) window_.setWindowModified(form_.Modified());
}

void FormView::BuildPage(const TabControl& tabs, int page) {
  auto it = pending_.find({&tabs, page});
  if (it == pending_.end()) return;
  const std::vector<Control*> controls = std::move(it->second);
  pending_.erase(it);
  for (Control* c : controls) Build(*c);
}

void FormView::BuildAll() {
  while (!pending_.empty()) {
    const auto [tabs, page] = pending_.begin()->first;
    BuildPage(*static_cast<const TabControl*>(tabs), page);
  }
  for (const auto& [control, binder] : binders_)
    if (auto* later = dynamic_cast<LaterBinder*>(binder.get())) later->Made();
}

void FormView::Build(Control& control) {
  if (binders_.count(&control)) return;
  if (control.visible() || containers_.count(&control) || !MayWaitWhileHidden(control)) {
    Ensure(control);
    return;
  }
  Adopt(control, std::make_shared<LaterBinder>(*this, control));
}

std::unique_ptr<Binder> FormView::MakeLate(Control& control) {
  std::unique_ptr<Binder> binder = MakeBinder(*this, control, Container(control));
  if (!binder) throw std::logic_error("no widget for control " + control.name());
  binder->Sync();
  QWidget* w = binder->widget();
  const std::vector<Control*> all = form_.AllControls();
  const auto at = std::find(all.begin(), all.end(), &control);
  if (!w || at == all.end()) return binder;
  // Under the first sibling that comes after it, as if made with the others.
  for (auto it = at + 1; it != all.end(); ++it) {
    QWidget* other = MadeWidget(**it);
    if (other && other->parentWidget() == w->parentWidget()) {
      w->stackUnder(other);
      break;
    }
  }
  // In the focus order just after the nearest control before it that takes focus.
  if (w->focusPolicy() != Qt::NoFocus) {
    for (auto it = std::make_reverse_iterator(at); it != all.rend(); ++it) {
      QWidget* other = MadeWidget(**it);
      if (other && other->window() == w->window() && other->focusPolicy() != Qt::NoFocus) {
        QWidget::setTabOrder(other, w);
        break;
      }
    }
  }
  return binder;
}

QWidget* FormView::MadeWidget(const Control& control) const {
  auto it = binders_.find(&control);
  if (it == binders_.end()) return nullptr;
  if (auto* later = dynamic_cast<const LaterBinder*>(it->second.get()); later && !later->made())
    return nullptr;
  return it->second->widget();
}

QString FormView::ObjectName(const Control& c) {
  return zu10::ObjectName(c);
}

Binder& FormView::Ensure(Control& control) {
  if (auto it = binders_.find(&control); it != binders_.end()) return *it->second;
  QWidget* parent = Container(control);
  // Making the container may have made its page, and this control with it.
  if (auto it = binders_.find(&control); it != binders_.end()) return *it->second;
  std::unique_ptr<Binder> binder = MakeBinder(*this, control, parent);
  if (!binder) throw std::logic_error("no widget for control " + control.name());
  return Adopt(control, std::move(binder));
}

Binder& FormView::Adopt(Control& control, std::shared_ptr<Binder> binder) {
  binders_.emplace(&control, binder);
  if (binder->FollowsBusy()) followBusy_.push_back(binder);
  binder->Sync();
  // The observer outlives the view inside the control: it holds the binder weakly.
  std::weak_ptr<Binder> weak = binder;
  control.observe([weak] {
    if (auto b = weak.lock()) b->Sync();
  });
  return *binder;
}

QWidget* FormView::Container(const Control& control) {
  Control* p = control.parent();
  if (!p) return central_;
  Binder& parent = Ensure(*p);
  if (dynamic_cast<TabControl*>(p)) return parent.Page(control.parentPage());
  return parent.widget();
}

void FormView::ShowBusy(bool busy) {
  if (busy) {
    dropped_ = std::make_unique<DropInput>(window_, state_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SyncBusy();
    // The handler keeps the event loop waiting: paint the busy look now.
    window_.repaint();
  } else {
    SyncBusy();
    QApplication::restoreOverrideCursor();
    dropped_.reset();
  }
}

void FormView::SyncBusy() {
  for (const auto& weak : followBusy_)
    if (auto b = weak.lock()) b->Sync();
}

QPoint FormView::Origin(const Control& control) const {
  const auto* tabs = dynamic_cast<const TabControl*>(control.parent());
  if (!tabs || !tabs->page(control.parentPage()).placedFromCorner) return {};
  auto it = binders_.find(tabs);
  return it == binders_.end() ? QPoint() : it->second->ContentsOrigin();
}

QMenu* FormView::Menu(MenuItem& menu) {
  return Ensure(menu).Menu();
}

QWidget* FormView::Widget(Control& control) {
  return Ensure(control).widget();
}

QWidget* FormView::Widget(const std::string& name, int index) {
  Control* control = form_.FindControl(name, index);
  return control ? Ensure(*control).widget() : nullptr;
}

QWidget* FormView::Page(const TabControl& tabs, int page) const {
  auto it = binders_.find(&tabs);
  return it == binders_.end() ? nullptr : it->second->Page(page);
}

QAction* FormView::Action(const MenuItem& item) const {
  auto it = binders_.find(&item);
  return it == binders_.end() ? nullptr : it->second->Action();
}

int FormView::SharedListModels() const {
  return models_->size();
}

}  // namespace zu10
