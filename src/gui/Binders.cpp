#include "gui/Binders.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "gui/FieldEdit.h"
#include "gui/FieldRules.h"
#include "gui/FormStyle.h"
#include "gui/FormView.h"
#include "gui/HandlerScope.h"
#include "gui/ListCombo.h"
#include "gui/Look.h"

namespace zu10 {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Controls whose presentation the kind alone does not give.
enum class Shown { Plain, WindowTitle, RichText, TabsEast };
Shown Presentation(const Control& c) {
  static const std::pair<const char*, Shown> kSpecial[] = {
      {"Caption", Shown::WindowTitle},
      {"RichTextBox1", Shown::RichText},
      {"SSTab2", Shown::TabsEast},
  };
  for (const auto& [name, shown] : kSpecial)
    if (c.name() == name) return shown;
  return Shown::Plain;
}

template <class W>
W* Named(W* w, const Control& c) {
  w->setObjectName(FormView::ObjectName(c));
  return w;
}

// ---------------------------------------------------------------- labels

class LabelBinder : public Binder {
 public:
  LabelBinder(FormView& v, Label& c, QWidget* parent)
      : Binder(v, c), label_(c), w_(Named(new QLabel(parent), c)) {
    w_->setTextFormat(Qt::PlainText);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    bool changed = SyncCommon(*w_);
    if (label_.caption() != caption_) {
      caption_ = label_.caption();
      w_->setText(Q(caption_));
      const Geometry& g = label_.geometry();
      w_->setWordWrap(g.w > 0 && g.h > 0);
      Place(*w_);
      changed = true;
    }
    const Qt::Alignment align = QtAlign(label_.alignment) | Qt::AlignTop;
    if (w_->alignment() != align) w_->setAlignment(align);
    const bool back = label_.hasBackColor;
    if (back != back_ || (back && label_.backColor() != backColor_)) {
      back_ = back;
      backColor_ = label_.backColor();
      w_->setAutoFillBackground(back);
      QPalette pal = w_->palette();
      pal.setColor(QPalette::Window, back ? VbColor(backColor_, pal)
                                          : w_->parentWidget()->palette().color(QPalette::Window));
      w_->setPalette(pal);
      changed = true;
    }
    // A notification that changes nothing is the core's request to paint
    // now, while its handler keeps the event loop busy.
    if (!changed && w_->isVisible()) w_->repaint();
  }

 private:
  Label& label_;
  QPointer<QLabel> w_;
  std::string caption_ = "\x01";
  bool back_ = false;
  uint32_t backColor_ = 0;
};

class TitleBinder : public Binder {
 public:
  TitleBinder(FormView& v, Label& c) : Binder(v, c), label_(c) {}
  QWidget* widget() const override { return nullptr; }
  void Sync() override { view_.window().setWindowTitle(Q(label_.caption())); }

 private:
  Label& label_;
};

class RichTextBinder : public Binder {
 public:
  RichTextBinder(FormView& v, Label& c, QWidget* parent)
      : Binder(v, c), label_(c), w_(Named(new QTextBrowser(parent), c)) {
    w_->setReadOnly(true);
    w_->setOpenLinks(false);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    if (label_.caption() != html_) {
      html_ = label_.caption();
      w_->setHtml(Q(html_));
    }
  }

 private:
  Label& label_;
  QPointer<QTextBrowser> w_;
  std::string html_ = "\x01";
};

// ---------------------------------------------------------------- frames and tabs

class FrameBinder : public Binder {
 public:
  FrameBinder(FormView& v, Frame& c, QWidget* parent) : Binder(v, c), frame_(c) {
    // A frame with a caption, or one inside another container, is a group
    // box; an untitled frame straight on a tab page is a borderless container.
    const bool onPage = dynamic_cast<TabControl*>(c.parent()) != nullptr;
    if (!c.caption().empty() || !onPage) {
      group_ = Named(new QGroupBox(parent), c);
      w_ = group_;
    } else {
      auto* plain = Named(new QFrame(parent), c);
      plain->setFrameShape(QFrame::NoFrame);
      w_ = plain;
    }
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    if (group_ && group_->title() != Q(frame_.caption())) group_->setTitle(Q(frame_.caption()));
  }
  // A frame's font is its caption's: the style draws the caption with it,
  // and the frame's contents keep the window's font.
  void ApplyFont(QWidget& w, const QFont& font) override {
    if (!group_) return Binder::ApplyFont(w, font);
    group_->setProperty(kCaptionFontProperty, font);
    group_->update();
  }

 private:
  Frame& frame_;
  QPointer<QWidget> w_;
  QPointer<QGroupBox> group_;
};

class TabPages : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  // Where the pages start inside the tab control.
  QPoint ContentsOrigin() const {
    QStyleOptionTabWidgetFrame opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this).topLeft();
  }
};

class TabBinder : public Binder {
 public:
  TabBinder(FormView& v, TabControl& c, QWidget* parent)
      : Binder(v, c), tabs_(c), w_(Named(new TabPages(parent), c)) {
    if (Presentation(c) == Shown::TabsEast) w_->setTabPosition(QTabWidget::East);
    w_->setUsesScrollButtons(false);
    QObject::connect(w_, &QTabWidget::currentChanged, w_, [this](int i) {
      const HandlerScope handler;
      if (i >= 0 && i < tabs_.count()) tabs_.setTab(i);
    });
  }
  QWidget* widget() const override { return w_; }
  QWidget* Page(int i) const { return w_->widget(i); }
  QPoint Origin() const { return origin_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    while (w_->count() < tabs_.count()) {
      auto* page = new QWidget;
      page->setObjectName(FormView::ObjectName(tabs_) + "_page" + QString::number(w_->count()));
      w_->addTab(page, QString());
    }
    for (int i = 0; i < tabs_.count(); ++i) {
      const auto& p = tabs_.page(i);
      if (w_->tabText(i) != Q(p.caption)) w_->setTabText(i, Q(p.caption));
      if (w_->isTabVisible(i) != p.visible) w_->setTabVisible(i, p.visible);
    }
    const int tab = tabs_.tab();
    if (tab < w_->count() && w_->isTabVisible(tab) && w_->currentIndex() != tab)
      w_->setCurrentIndex(tab);
    origin_ = w_->ContentsOrigin();
    view_.BuildPage(tabs_, w_->currentIndex());
  }

 private:
  TabControl& tabs_;
  QPointer<TabPages> w_;
  QPoint origin_;
};

// ---------------------------------------------------------------- value controls

class ComboBinder : public Binder {
 public:
  ComboBinder(FormView& v, ListBox& c, QWidget* parent)
      : Binder(v, c), list_(c), w_(Named(new ListCombo(parent), c)) {
    w_->setMaxVisibleItems(16);
    QObject::connect(w_, &QComboBox::activated, w_, [this](int i) {
      const HandlerScope handler;
      if (i != list_.listIndex()) list_.setListIndex(i);
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    if (!view_.models().Shows(model_, list_.rows())) {
      model_ = view_.models().Get(list_.rows());
      w_->setModel(model_);
    }
    if (w_->currentIndex() != list_.listIndex()) w_->setCurrentIndex(list_.listIndex());
    if (w_->locked() != list_.locked) {
      w_->setLocked(list_.locked);
      QPalette pal = w_->palette();
      pal.setColor(QPalette::Button, pal.color(list_.locked ? QPalette::Window : QPalette::Button));
      w_->setPalette(pal);
    }
  }

 private:
  ListBox& list_;
  QPointer<ListCombo> w_;
  QStringListModel* model_ = nullptr;
};

class CheckBinder : public Binder {
 public:
  CheckBinder(FormView& v, CheckBox& c, QWidget* parent)
      : Binder(v, c), check_(c), w_(Named(new QCheckBox(parent), c)) {
    QObject::connect(w_, &QCheckBox::clicked, w_, [this](bool on) {
      const HandlerScope handler;
      check_.setValue(on ? 1 : 0);
      Sync();
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    if (w_->text() != Q(check_.caption())) {
      w_->setText(Q(check_.caption()));
      Place(*w_);
    }
    if (w_->isChecked() != (check_.value() != 0)) w_->setChecked(check_.value() != 0);
  }

 private:
  CheckBox& check_;
  QPointer<QCheckBox> w_;
};

class OptionBinder : public Binder {
 public:
  OptionBinder(FormView& v, OptionButton& c, QWidget* parent)
      : Binder(v, c), option_(c), w_(Named(new QRadioButton(parent), c)) {
    // The core keeps the group exclusive; the button only shows its value.
    w_->setAutoExclusive(false);
    QObject::connect(w_, &QRadioButton::clicked, w_, [this] {
      const HandlerScope handler;
      if (!option_.value()) option_.setValue(true);
      Sync();
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    if (w_->text() != Q(option_.caption())) {
      w_->setText(Q(option_.caption()));
      Place(*w_);
    }
    if (w_->isChecked() != option_.value()) w_->setChecked(option_.value());
  }

 private:
  OptionButton& option_;
  QPointer<QRadioButton> w_;
};

class EditBinder : public Binder {
 public:
  EditBinder(FormView& v, TextBox& c, QWidget* parent)
      : Binder(v, c), box_(c), w_(Named(new FieldEdit(parent), c)) {
    w_->userText = [this](const QString& text) {
      const HandlerScope handler;
      text_ = text.toStdString();
      box_.setText(text_);
    };
    AttachFieldRules(view_.form(), box_, *w_);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    if (box_.text() != text_) {
      text_ = box_.text();
      w_->setText(Q(text_));
    }
    if (w_->isReadOnly() != box_.locked) w_->setReadOnly(box_.locked);
    const Qt::Alignment align = QtAlign(box_.alignment) | Qt::AlignVCenter;
    if (w_->alignment() != align) w_->setAlignment(align);
    if (box_.backColor != back_ || box_.foreColor != fore_) {
      back_ = box_.backColor;
      fore_ = box_.foreColor;
      QPalette pal = w_->palette();
      pal.setColor(QPalette::Base, VbColor(back_, pal));
      pal.setColor(QPalette::Text, VbColor(fore_, pal));
      w_->setPalette(pal);
    }
  }

 private:
  TextBox& box_;
  QPointer<FieldEdit> w_;
  std::string text_;
  uint32_t back_ = 0xFFFFFF, fore_ = 0;
};

// ---------------------------------------------------------------- buttons and menus

class ButtonBinder : public Binder {
 public:
  ButtonBinder(FormView& v, PushButton& c, QWidget* parent)
      : Binder(v, c), button_(c), w_(Named(new QPushButton(parent), c)) {
    w_->setAutoDefault(false);
    QObject::connect(w_, &QPushButton::clicked, w_, [this] {
      const HandlerScope handler;
      button_.click();
    });
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    if (w_->text() != Q(button_.caption())) w_->setText(Q(button_.caption()));
  }

 private:
  PushButton& button_;
  QPointer<QPushButton> w_;
};

// A menu item without a parent is a menu of the menu bar; its items are
// actions of that menu (separators included).
class MenuBinder : public Binder {
 public:
  MenuBinder(FormView& v, MenuItem& c, QMenu* parentMenu) : Binder(v, c), item_(c) {
    if (!parentMenu) {
      menu_ = v.window().menuBar()->addMenu(QString());
      menu_->setObjectName(FormView::ObjectName(c));
      action_ = menu_->menuAction();
    } else {
      action_ = new QAction(parentMenu);
      action_->setObjectName(FormView::ObjectName(c));
      action_->setSeparator(c.separator);
      parentMenu->addAction(action_);
      QObject::connect(action_, &QAction::triggered, action_, [this] {
        const HandlerScope handler;
        item_.click();
      });
    }
  }
  QWidget* widget() const override { return menu_; }
  QAction* action() const { return action_; }
  QMenu* menu() const { return menu_; }
  void Sync() override {
    action_->setText(Q(item_.caption()));
    action_->setEnabled(item_.enabled());
    action_->setVisible(item_.visible());
    const QKeySequence keys(Q(item_.shortcut));
    if (action_->shortcut() != keys) action_->setShortcut(keys);
  }

 private:
  MenuItem& item_;
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// ---------------------------------------------------------------- busy display

class ProgressBinder : public Binder {
 public:
  ProgressBinder(FormView& v, ProgressBar& c, QWidget* parent)
      : Binder(v, c), bar_(c), w_(Named(new QProgressBar(parent), c)) {
    w_->setTextVisible(false);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const Geometry& g = bar_.geometry();
    w_->setOrientation(g.h > g.w ? Qt::Vertical : Qt::Horizontal);
    w_->setRange(static_cast<int>(bar_.min), static_cast<int>(bar_.max));
    const int value = static_cast<int>(std::lround(bar_.value()));
    if (w_->value() != value) w_->setValue(value);
    // The bar notifies only when the core asks for a repaint (or shows it).
    if (w_->isVisible()) w_->repaint();
  }

 private:
  ProgressBar& bar_;
  QPointer<QProgressBar> w_;
};

class TimerBinder : public Binder {
 public:
  TimerBinder(FormView& v, Timer& c) : Binder(v, c), timer_(c), t_(new QTimer(&v)) {
    t_->setObjectName(FormView::ObjectName(c));
    QObject::connect(t_, &QTimer::timeout, t_, [this] {
      if (HandlerScope::Running()) return;  // a tick inside another handler is skipped
      const HandlerScope handler;
      timer_.tick();
    });
  }
  QWidget* widget() const override { return nullptr; }
  void Sync() override {
    if (timer_.interval > 0 && t_->interval() != timer_.interval) t_->setInterval(timer_.interval);
    if (timer_.enabled() && !t_->isActive()) t_->start();
    if (!timer_.enabled() && t_->isActive()) t_->stop();
  }

 private:
  Timer& timer_;
  QPointer<QTimer> t_;
};

// ---------------------------------------------------------------- pictures

class PictureBinder : public Binder {
 public:
  PictureBinder(FormView& v, Picture& c, QWidget* parent)
      : Binder(v, c), picture_(c), w_(Named(new QLabel(parent), c)) {
    w_->setAlignment(Qt::AlignCenter);
  }
  QWidget* widget() const override { return w_; }
  void Sync() override {
    SyncCommon(*w_);
    const QSize size = w_->size();
    if (size == drawn_ || size.isEmpty()) return;
    drawn_ = size;
    std::string name = picture_.resource.empty() ? picture_.name() : picture_.resource;
    if (name.find('.') == std::string::npos) name += ".svg";
    QSvgRenderer svg(":/pictures/" + Q(name));
    if (!svg.isValid()) return;
    // The picture at its own size, centred; scaled down (keeping its
    // proportions) only when the control is smaller.
    QSizeF fit = svg.defaultSize();
    if (fit.width() > size.width() || fit.height() > size.height())
      fit = fit.scaled(QSizeF(size), Qt::KeepAspectRatio);
    const qreal dpr = w_->devicePixelRatioF();
    QPixmap pm((fit * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), fit));
    p.end();
    w_->setPixmap(pm);
  }

 private:
  Picture& picture_;
  QPointer<QLabel> w_;
  QSize drawn_;
};

}  // namespace

// ---------------------------------------------------------------- common properties

namespace {

// A frame grows downwards to hold a label that grew (never shrinks below its place).
void HoldContents(QGroupBox& frame) {
  constexpr int kBottomMargin = 4;
  const int need = frame.childrenRect().bottom() + 1 + kBottomMargin;
  if (need > frame.height()) frame.resize(frame.width(), need);
}

}  // namespace

void Binder::Place(QWidget& w) {
  const Geometry& g = control_.geometry();
  QRect r = QtRect(g).translated(-origin_);
  if (g.w <= 0 || g.h <= 0) {
    const QSize hint = w.sizeHint();
    if (g.w <= 0) r.setWidth(hint.width());
    if (g.h <= 0) r.setHeight(hint.height());
  } else if (qobject_cast<QLabel*>(&w) && w.hasHeightForWidth()) {
    // A label that wraps its words grows downwards until all of it shows
    // (the toolkit's font may need a line more than the place allows).
    r.setHeight(std::max(g.h, w.heightForWidth(g.w)));
  }
  w.setGeometry(r);
  if (auto* frame = qobject_cast<QGroupBox*>(w.parentWidget())) HoldContents(*frame);
  if (auto* frame = qobject_cast<QGroupBox*>(&w)) HoldContents(*frame);
}

void Binder::ApplyFont(QWidget& w, const QFont& font) {
  w.setFont(font);
}

bool Binder::SyncCommon(QWidget& w) {
  bool changed = false;
  const Geometry& g = control_.geometry();
  const QPoint origin = view_.Origin(control_);
  const FontSpec& f = control_.font();
  if (!fontApplied_ || !SameFont(f, font_)) {
    const QFont font = ControlFont(view_.baseFont(), f);
    if (fontApplied_ || font != view_.baseFont()) {
      ApplyFont(w, font);
      changed = true;
    }
    font_ = f;
    fontApplied_ = true;
  }
  if (g.x != geometry_.x || g.y != geometry_.y || g.w != geometry_.w || g.h != geometry_.h ||
      origin != origin_) {
    geometry_ = g;
    origin_ = origin;
    Place(w);
    changed = true;
  }
  if (w.isHidden() == control_.visible()) {
    w.setVisible(control_.visible());
    changed = true;
  }
  if (w.isEnabledTo(w.parentWidget()) != control_.enabled()) {
    w.setEnabled(control_.enabled());
    changed = true;
  }
  if (control_.tooltip() != tooltip_) {
    tooltip_ = control_.tooltip();
    w.setToolTip(Q(tooltip_));
    changed = true;
  }
  return changed;
}

std::unique_ptr<Binder> MakeBinder(FormView& view, Control& c, QWidget* parent) {
  if (auto* m = dynamic_cast<MenuItem*>(&c)) {
    auto* parentMenu = dynamic_cast<MenuItem*>(c.parent());
    return std::make_unique<MenuBinder>(view, *m, parentMenu ? view.Menu(*parentMenu) : nullptr);
  }
  if (auto* t = dynamic_cast<TabControl*>(&c)) return std::make_unique<TabBinder>(view, *t, parent);
  if (auto* f = dynamic_cast<Frame*>(&c)) return std::make_unique<FrameBinder>(view, *f, parent);
  if (auto* l = dynamic_cast<ListBox*>(&c)) return std::make_unique<ComboBinder>(view, *l, parent);
  if (auto* k = dynamic_cast<CheckBox*>(&c)) return std::make_unique<CheckBinder>(view, *k, parent);
  if (auto* o = dynamic_cast<OptionButton*>(&c))
    return std::make_unique<OptionBinder>(view, *o, parent);
  if (auto* e = dynamic_cast<TextBox*>(&c)) return std::make_unique<EditBinder>(view, *e, parent);
  if (auto* b = dynamic_cast<PushButton*>(&c))
    return std::make_unique<ButtonBinder>(view, *b, parent);
  if (auto* p = dynamic_cast<ProgressBar*>(&c))
    return std::make_unique<ProgressBinder>(view, *p, parent);
  if (auto* i = dynamic_cast<Picture*>(&c))
    return std::make_unique<PictureBinder>(view, *i, parent);
  if (auto* t = dynamic_cast<Timer*>(&c)) return std::make_unique<TimerBinder>(view, *t);
  if (auto* l = dynamic_cast<Label*>(&c)) {
    switch (Presentation(c)) {
      case Shown::WindowTitle:
        return std::make_unique<TitleBinder>(view, *l);
      case Shown::RichText:
        return std::make_unique<RichTextBinder>(view, *l, parent);
      default:
        return std::make_unique<LabelBinder>(view, *l, parent);
    }
  }
  return nullptr;
}

QWidget* TabPage(Binder& tabs, int page) {
  auto* t = dynamic_cast<TabBinder*>(&tabs);
  return t ? t->Page(page) : nullptr;
}

QPoint TabContentsOrigin(Binder& tabs) {
  auto* t = dynamic_cast<TabBinder*>(&tabs);
  return t ? t->Origin() : QPoint();
}

QAction* MenuAction(Binder& item) {
  auto* m = dynamic_cast<MenuBinder*>(&item);
  return m ? m->action() : nullptr;
}

QMenu* MenuOf(Binder& item) {
  auto* m = dynamic_cast<MenuBinder*>(&item);
  return m ? m->menu() : nullptr;
}

}  // namespace zu10
