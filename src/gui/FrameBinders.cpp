// Containers: frames (group boxes or borderless containers) and tab controls.
#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

#include "editor/WindowState.h"
#include "gui/Binders.h"
#include "gui/FormStyle.h"

namespace zu10 {

namespace {

class FrameBinder : public Binder {
 public:
  FrameBinder(BindContext& v, Frame& c, QWidget* parent) : Binder(v, c), frame_(c) {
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

// A tab bar whose tabs along the east side read horizontally: the style
// draws each tab's shape; the caption is drawn upright in it.
class UprightTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (shape() != QTabBar::RoundedEast) return QTabBar::paintEvent(event);
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
      if (!isTabVisible(i)) continue;
      QStyleOptionTab tab;
      initStyleOption(&tab, i);
      const QString caption = tab.text;
      tab.text.clear();
      painter.drawControl(QStyle::CE_TabBarTabShape, tab);
      painter.setPen(tab.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
      painter.drawText(tab.rect, Qt::AlignCenter, caption);
    }
  }
};

class TabPages : public QTabWidget {
 public:
  explicit TabPages(QWidget* parent) : QTabWidget(parent) { setTabBar(new UprightTabBar(this)); }
  // Where the pages start inside the tab control.
  QPoint ContentsOrigin() const {
    QStyleOptionTabWidgetFrame opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this).topLeft();
  }
};

class TabBinder : public Binder {
 public:
  TabBinder(BindContext& v, TabControl& c, QWidget* parent)
      : Binder(v, c), tabs_(c), w_(Named(new TabPages(parent), c)) {
    w_->setUsesScrollButtons(false);
    QObject::connect(w_, &QTabWidget::currentChanged, w_,
                     [this](int i) { view_.state().ShowTab(tabs_, i); });
  }
  QWidget* widget() const override { return w_; }
  QWidget* Page(int i) const override { return w_->widget(i); }
  QPoint ContentsOrigin() const override { return origin_; }
  // The tabs (and the pages with them) are disabled while the window is busy.
  void Sync() override {
    SyncCommon(*w_);
    const QSignalBlocker block(w_.data());
    const auto side = tabs_.tabSide() == TabSide::East ? QTabWidget::East : QTabWidget::North;
    if (w_->tabPosition() != side) w_->setTabPosition(side);
    while (w_->count() < tabs_.count()) {
      auto* page = new QWidget;
      page->setObjectName(ObjectName(tabs_) + "_page" + QString::number(w_->count()));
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

}  // namespace

std::unique_ptr<Binder> MakeFrameBinder(BindContext& view, Frame& frame, QWidget* parent) {
  return std::make_unique<FrameBinder>(view, frame, parent);
}

std::unique_ptr<Binder> MakeTabBinder(BindContext& view, TabControl& tabs, QWidget* parent) {
  return std::make_unique<TabBinder>(view, tabs, parent);
}

}  // namespace zu10
