#include "gui/FormView.h"

#include <QMenuBar>

#include "editor/frmMain.h"
#include "gui/Binders.h"
#include "gui/ListCombo.h"

namespace zu10 {

namespace {

// The tab page a control lies on, at any depth (null when on none).
std::pair<const Control*, int> PageOf(const Control& control) {
  for (const Control* c = &control; c->parent(); c = c->parent())
    if (dynamic_cast<const TabControl*>(c->parent())) return {c->parent(), c->parentPage()};
  return {nullptr, -1};
}

}  // namespace

FormView::FormView(frmMain& form, QMainWindow& window)
    : QObject(&window),
      form_(form),
      window_(window),
      central_(new QWidget(&window)),
      models_(new RowModels(this)) {
  // The window's own font; controls that name a font change only what they name.
  baseFont_ = QFont(QStringLiteral("Arial"));
  baseFont_.setPointSizeF(8.25);
  window_.setFont(baseFont_);
  central_->setObjectName(QStringLiteral("frmMain"));
  window_.setCentralWidget(central_);
  std::vector<Control*> now;
  for (Control* c : form_.AllControls()) {
    byName_.emplace(std::make_pair(c->name(), c->index()), c);
    const auto page = PageOf(*c);
    if (page.first)
      pending_[page].push_back(c);
    else
      now.push_back(c);
  }
  Ensure(form_.Caption);  // the title bar
  for (Control* c : now) Ensure(*c);
}

FormView::~FormView() = default;

void FormView::BuildPage(const TabControl& tabs, int page) {
  auto it = pending_.find({&tabs, page});
  if (it == pending_.end()) return;
  const std::vector<Control*> controls = std::move(it->second);
  pending_.erase(it);
  for (Control* c : controls) Ensure(*c);
}

void FormView::BuildAll() {
  while (!pending_.empty()) {
    const auto [tabs, page] = pending_.begin()->first;
    BuildPage(*static_cast<const TabControl*>(tabs), page);
  }
}

QString FormView::ObjectName(const Control& c) {
  QString name = QString::fromStdString(c.name());
  if (c.index() >= 0) name += '_' + QString::number(c.index());
  return name;
}

Binder& FormView::Ensure(Control& control) {
  if (auto it = binders_.find(&control); it != binders_.end()) return *it->second;
  QWidget* parent = Container(control);
  // Making the container may have made its page, and this control with it.
  if (auto it = binders_.find(&control); it != binders_.end()) return *it->second;
  std::shared_ptr<Binder> binder = MakeBinder(*this, control, parent);
  if (!binder) throw std::logic_error("no widget for control " + control.name());
  binders_.emplace(&control, binder);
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
  if (dynamic_cast<TabControl*>(p)) return TabPage(parent, control.parentPage());
  return parent.widget();
}

namespace {

// Tab pages that hold their controls directly, placed from the tab control's
// corner (the other pages hold a container that fills the page, so their
// controls count from the page).
const std::pair<const char*, int> kPagesPlacedFromCorner[] = {{"SSTab1", 0}};

}  // namespace

QPoint FormView::Origin(const Control& control) const {
  const Control* container = control.parent();
  if (!dynamic_cast<const TabControl*>(container)) return {};
  bool fromCorner = false;
  for (const auto& [name, page] : kPagesPlacedFromCorner)
    fromCorner |= container->name() == name && control.parentPage() == page;
  if (!fromCorner) return {};
  auto it = binders_.find(container);
  return it == binders_.end() ? QPoint() : TabContentsOrigin(*it->second);
}

QMenu* FormView::Menu(MenuItem& menu) {
  return MenuOf(Ensure(menu));
}

QWidget* FormView::Widget(Control& control) {
  return Ensure(control).widget();
}

QWidget* FormView::Widget(const std::string& name, int index) {
  auto it = byName_.find({name, index});
  return it == byName_.end() ? nullptr : Ensure(*it->second).widget();
}

QWidget* FormView::Page(const TabControl& tabs, int page) const {
  auto it = binders_.find(&tabs);
  return it == binders_.end() ? nullptr : TabPage(*it->second, page);
}

QAction* FormView::Action(const MenuItem& item) const {
  auto it = binders_.find(&item);
  return it == binders_.end() ? nullptr : MenuAction(*it->second);
}

int FormView::SharedListModels() const {
  return models_->size();
}

}  // namespace zu10
