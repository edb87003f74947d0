// The window's structure: title, tabs, menu, and one widget per control in
// its container at its place.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QStyleOptionTabWidgetFrame>
#include <QTimer>
#include <QToolButton>

#include "WindowFixture.h"
#include "gui/FormStyle.h"
#include "controls/PictureRaster.h"
#include "link/LinkTable.h"

namespace zu10::test {
namespace {

using Window = WindowFixture;

QStringList ShownTabs(QTabWidget* tabs) {
  QStringList shown;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) shown << tabs->tabText(i);
  return shown;
}

TEST_F(Window, TitleTabsAndHiddenControls) {
  EXPECT_EQ(win().windowTitle(), "Untitled[*] - ZU10-Zez 2.0");
  // The form keeps its place below the menu bar; the status bar adds its
  // height; the window is at most that size.
  const int menu = win().menuBar()->height(), status = win().statusBar()->height();
  EXPECT_EQ(win().view().FormWidget()->size(), QSize(800, 600 - menu));
  EXPECT_EQ(win().maximumSize(), QSize(800, 600 + status));
  auto* outer = widget<QTabWidget>("SSTab1");
  EXPECT_EQ(ShownTabs(outer), QStringList({"Info", "General", "Inputs", "Battery", "Eng", "Help"}));
  EXPECT_EQ(outer->currentIndex(), 0);
  auto* zones = widget<QTabWidget>("SSTab2");
  EXPECT_EQ(zones->tabPosition(), QTabWidget::East);
  EXPECT_EQ(ShownTabs(zones), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_TRUE(widget("txtDebugStatement")->isHidden());
  EXPECT_TRUE(widget("cmdReset")->isHidden());
  EXPECT_EQ(widget<QLabel>("lblConnected")->text(), "Disconnected");
  EXPECT_EQ(widget<QLabel>("lblConnected")->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(widget<QLabel>("lblVersion")->text(), "Version: 2.0.0");
  auto* help = widget<QTextBrowser>("RichTextBox1");
  EXPECT_TRUE(help->isReadOnly());
  EXPECT_TRUE(help->toPlainText().startsWith("Generally ..."));
}

TEST_F(Window, FileMenuItemsAndShortcuts) {
  const auto menus = win().menuBar()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), "&File");
  QStringList items;
  for (QAction* a : menus[0]->menu()->actions())
    items << (a->isSeparator() ? QString("-") : a->text() + " " + a->shortcut().toString());
  EXPECT_EQ(items, QStringList({"&New Ctrl+N", "&Open Ctrl+O", "&Save Ctrl+S", "Save &As Ctrl+A",
                                "-", "&Report Ctrl+R", "-", "E&xit "}));
}

// Every control has a widget of its kind, named after it, inside the widget
// of its container, at its place, with its state.
TEST_F(Window, EveryControlIsDrawnInItsContainerAtItsPlace) {
  FormView& view = win().view();
  int drawn = 0;
  for (Control* c : f().AllControls()) {
    SCOPED_TRACE(c->name() + " " + std::to_string(c->index()));
    if (dynamic_cast<MenuItem*>(c)) continue;  // menu actions: see the menu test
    if (dynamic_cast<Timer*>(c)) {
      EXPECT_NE(win().findChild<QTimer*>(FormView::ObjectName(*c)), nullptr);
      continue;
    }
    QWidget* w = view.Widget(*c);
    ASSERT_NE(w, nullptr);
    ++drawn;
    EXPECT_EQ(w->objectName(), FormView::ObjectName(*c));
    QWidget* container = c->parent() ? view.Widget(*c->parent()) : view.FormWidget();
    auto* tabs = dynamic_cast<TabControl*>(c->parent());
    if (tabs)
      EXPECT_EQ(w->parentWidget(), view.Page(*tabs, c->parentPage()));
    else
      EXPECT_EQ(w->parentWidget(), container);
    // Positions count from the container; the Info page's controls count
    // from the tab control's corner, the other pages' from the page.
    const bool fromCorner = tabs && c->parent()->name() == "SSTab1" && c->parentPage() == 0;
    const QPoint at = fromCorner ? w->mapTo(container, QPoint()) : w->pos();
    const Geometry& g = c->geometry();
    EXPECT_EQ(at, QPoint(g.x, g.y));
    EXPECT_EQ(w->width(), g.w);
    // Wrapped labels grow to show all their text, and frames to hold them.
    if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
      EXPECT_GE(w->height(), g.h);
    else
      EXPECT_EQ(w->height(), g.h);
    if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
      EXPECT_GE(w->height(), w->heightForWidth(w->width()));
      EXPECT_LE(w->geometry().bottom(), w->parentWidget()->height());
    }
    EXPECT_EQ(w->isHidden(), !c->visible());
    EXPECT_EQ(w->isEnabledTo(w->parentWidget()), c->enabled());
    EXPECT_EQ(w->toolTip().toStdString(), c->tooltip());
  }
  EXPECT_GT(drawn, 500);
  // Lists that show the same value table share one model.
  EXPECT_LT(view.SharedListModels(), 40);
}

// A page's widgets are made when it is first shown, from the controls'
// state at that moment, and follow them from then on.
TEST_F(Window, APageShownLateShowsTheCurrentState) {
  f().txtBtyMsg.setText("Battery low at site 4");
  f().chkBtyEnable.setValue(0);
  f().lstBtyLvl.setListIndex(120);
  ShowPage("SSTab1", kTabBattery);
  EXPECT_EQ(widget<QLineEdit>("txtBtyMsg")->text(), "Battery low at site 4");
  EXPECT_FALSE(widget<QCheckBox>("chkBtyEnable")->isChecked());
  EXPECT_EQ(widget<QComboBox>("lstBtyLvl")->currentText(), "12.0");
  // Clearing the box hid the call's controls before their widgets existed.
  EXPECT_TRUE(widget("txtBtyMsg")->isHidden());
  EXPECT_TRUE(widget("lstBtyRepTime")->isHidden());
  f().chkBtyEnable.setValue(1);
  EXPECT_TRUE(widget<QCheckBox>("chkBtyEnable")->isChecked());
  EXPECT_FALSE(widget("txtBtyMsg")->isHidden());
  EXPECT_TRUE(widget("txtBtyMsg")->isVisible());
}

// The named widgets of a window in focus order (those that take focus) and,
// per container, in stacking order from the bottom.
struct WidgetOrder {
  QStringList focus;
  std::map<QString, QStringList> stacking;
};

WidgetOrder OrderOf(QWidget& window) {
  WidgetOrder order;
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
    if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty() &&
        !w->objectName().startsWith("qt_"))
      order.focus << w->objectName();
  for (QWidget* parent : window.findChildren<QWidget*>()) {
    QStringList names;
    for (QObject* child : parent->children())
      if (child->isWidgetType() && !child->objectName().isEmpty()) names << child->objectName();
    if (!names.isEmpty()) order.stacking[parent->objectName()] = names;
  }
  return order;
}

// Hidden controls get their widgets when first shown, in the places in the
// focus and stacking orders that they have when made with the others.
TEST_F(Window, HiddenControlsGetTheirWidgetsWhenShown) {
  const std::vector<Control*> hidden = {&f().lblBusy, &f().lblTuning, &f().pb100, &f().cmdReset,
                                        &f().txtDebugStatement};
  for (Control* c : hidden) {
    EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_EQ(win().findChild<QWidget*>(FormView::ObjectName(*c)), nullptr) << c->name();
  }
  f().txtDebugStatement.setText("state set while hidden");
  for (Control* c : hidden) c->setVisible(true);
  for (Control* c : hidden) {
    auto* w = win().findChild<QWidget*>(FormView::ObjectName(*c));
    ASSERT_NE(w, nullptr) << c->name();
    EXPECT_TRUE(w->isVisible()) << c->name();
  }
  auto* debug = widget<QLineEdit>("txtDebugStatement");
  EXPECT_EQ(debug->text(), "state set while hidden");
  EXPECT_TRUE(debug->isReadOnly());
  EXPECT_TRUE(debug->font().bold());
  f().lblBusy.setVisible(false);
  EXPECT_TRUE(widget("lblBusy")->isHidden());

  // The same window with every widget made at once.
  ScriptedDialogs dialogs;
  OfflineSession::QuietSettings settings;
  FixedClock clock;
  frmMain form({dialogs, settings, clock, MakeDevice("sim")});
  form.Form_Load();
  for (Control* c : std::initializer_list<Control*>{&form.lblBusy, &form.lblTuning, &form.pb100,
                                                    &form.cmdReset, &form.txtDebugStatement})
    c->setVisible(true);
  MainWindow eager(form);
  for (const char* name : {"lblBusy", "txtDebugStatement"})
    ASSERT_NE(eager.findChild<QWidget*>(name), nullptr) << name;
  const WidgetOrder late = OrderOf(win()), atOnce = OrderOf(eager);
  EXPECT_EQ(late.focus, atOnce.focus);
  EXPECT_TRUE(late.focus.contains("cmdReset"));
  for (const char* parent : {"frmMain", "SSTab1_page0"})
    EXPECT_EQ(late.stacking.at(parent), atOnce.stacking.at(parent)) << parent;
  eager.close();
}

TEST_F(Window, KindsAndFonts) {
  EXPECT_NE(widget<QComboBox>("lstMode", 8), nullptr);
  EXPECT_NE(widget<QCheckBox>("chkNOPage", 0), nullptr);
  EXPECT_NE(widget<QRadioButton>("optLC5"), nullptr);
  EXPECT_NE(widget<QLineEdit>("txtNCRIC", 9), nullptr);
  EXPECT_NE(widget<QPushButton>("cmdCpyNO2NC", 3), nullptr);
  EXPECT_NE(widget<QProgressBar>("pb100"), nullptr);
  EXPECT_EQ(widget<QProgressBar>("pb100")->orientation(), Qt::Vertical);
  EXPECT_EQ(widget<QGroupBox>("frmNO", 0)->title(),
            QString::fromStdString(f().zone[0].frmNO.caption()));
  // A bold frame caption leaves the frame's contents in the window's font.
  EXPECT_TRUE(widget("frmNO", 0)->property(kCaptionFontProperty).value<QFont>().bold());
  EXPECT_FALSE(widget("chkNOFirstOnly", 0)->font().bold());
  EXPECT_DOUBLE_EQ(widget("lblConnected")->font().pointSizeF(), 12);
  EXPECT_TRUE(widget<QLineEdit>("txtFileName")->isReadOnly());
  for (const char* name : {"Image1", "Image2"}) {
    const QLabel* picture = widget<QLabel>(name);
    EXPECT_FALSE(picture->pixmap().isNull()) << name;
    EXPECT_EQ(picture->pixmap().devicePixelRatio(), picture->devicePixelRatioF()) << name;
  }
}

// A picture drawn from its SVG at the given size, as the window draws one
// that does not fit (device pixel ratio 1).
QImage DrawnSvg(const QString& name, QSizeF size) {
  QSvgRenderer svg(":/pictures/" + name + ".svg");
  EXPECT_TRUE(svg.isValid()) << name.toStdString();
  const QSizeF own = svg.defaultSize();
  if (own.width() > size.width() || own.height() > size.height())
    size = own.scaled(size, Qt::KeepAspectRatio);
  else
    size = own;
  QPixmap drawn(size.toSize());
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  svg.render(&painter, QRectF(QPointF(0, 0), size));
  painter.end();
  return drawn.toImage();
}

// The pictures drawn at build time are exactly what their SVGs draw, and the
// window shows them; a label smaller than its picture gets the SVG scaled down.
TEST_F(Window, PicturesAsTheirSvgsDraw) {
  const std::pair<const char*, const char*> pictures[] = {{"logo", "Image1"}, {"unit", "Image2"}};
  for (const auto& [name, control] : pictures) {
    const PictureRaster* raster = FindPictureRaster(name);
    ASSERT_NE(raster, nullptr) << name;
    const QImage stored(raster->pixels, raster->width, raster->height, raster->bytesPerLine,
                        QImage::Format_ARGB32_Premultiplied);
    const QImage expected = DrawnSvg(name, QSizeF(stored.size()));
    EXPECT_EQ(stored, expected) << name;
    QCoreApplication::processEvents();
    EXPECT_EQ(widget<QLabel>(control)->pixmap().toImage(), expected) << name;
  }
  Geometry small = f().Image1.geometry();
  small.w /= 2;
  f().Image1.setGeometry(small);
  QCoreApplication::processEvents();
  const QLabel* logo = widget<QLabel>("Image1");
  EXPECT_EQ(logo->pixmap().toImage(), DrawnSvg("logo", QSizeF(logo->size())));
  EXPECT_LT(logo->pixmap().width(), FindPictureRaster("logo")->width);
}

// The menu bar's overflow arrow, loaded only when it is drawn, is the
// style's own icon.
TEST_F(Window, MenuBarOverflowArrowIsTheStyles) {
  const auto* arrow = win().menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(arrow, nullptr);
  const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  const QIcon own = style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  ASSERT_FALSE(own.isNull());
  EXPECT_FALSE(arrow->icon().isNull());
  EXPECT_EQ(arrow->icon().availableSizes(), own.availableSizes());
  EXPECT_EQ(arrow->icon().actualSize(QSize(64, 64)), own.actualSize(QSize(64, 64)));
  EXPECT_EQ(arrow->icon().pixmap(16).toImage(), own.pixmap(16).toImage());
}

// The stored position is used while the window's title bar stays on a
// screen; otherwise the window opens at the screen's corner.
// Frames drawn in bands give the pixels of a frame drawn in one go: the
// translucent fill and antialiased edges of a group frame (each pixel blended
// once), drawing that reaches outside the banded area, and the style's tab
// frame against Fusion's own.
TEST(FormStyleBands, SamePixelsAsOneGo) {
  const QRect area(10, 12, 150, 230);
  const auto draw = [&](QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRegion(QRegion(area).subtracted(QRect(20, 12, 40, 14)), Qt::IntersectClip);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(0, 0, 0, 6));
    p.drawRoundedRect(QRectF(area.adjusted(0, 6, -1, -1)).adjusted(0.5, 0.5, 0, 0), 2, 2);
    p.restore();
    p.fillRect(QRect(0, 0, 180, 4), QColor(200, 0, 0, 90));     // above the area
    p.fillRect(QRect(0, 250, 180, 6), QColor(0, 0, 200, 90));   // below it
    p.drawLine(QPoint(170, 0), QPoint(175, 259));
  };
  const auto paint = [&](int band) {
    QImage image(180, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    if (band)
      DrawInBands(&p, area, band, [&] { draw(p); });
    else
      draw(p);
    return image;
  };
  const QImage oneGo = paint(0);
  for (int band : {1, 7, 24, 64, 229, 230, 231}) EXPECT_EQ(paint(band), oneGo) << band;

  UseFormStyle();
  QStyleOptionTabWidgetFrame frame;
  frame.rect = QRect(0, 0, 300, 420);
  frame.palette = QApplication::palette();
  frame.shape = QTabBar::RoundedNorth;
  const auto tabFrame = [&](const QStyle& style) {
    QImage image(300, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    style.drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, nullptr);
    return image;
  };
  auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(tabFrame(*style), tabFrame(*style->baseStyle()));
}

TEST(WindowPlacement, StoredPositionOnlyWhenOnAScreen) {
  struct Case {
    const char* left;  // twips, as stored
    const char* top;
    QPoint expected;
  };
  const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
  for (const Case& c : {Case{"1500", "750", QPoint(100, 50)}, Case{"150000", "0", corner},
                        Case{"0", "-30000", corner}}) {
    ScriptedDialogs dialogs;
    OfflineSession::QuietSettings settings;
    FixedClock clock;
    settings.SaveSetting(kTitle, "Settings", "MainLeft", c.left);
    settings.SaveSetting(kTitle, "Settings", "MainTop", c.top);
    frmMain form({dialogs, settings, clock, MakeDevice("none")});
    auto window = OpenMainWindow(form);
    EXPECT_EQ(window->pos(), c.expected) << c.left << " " << c.top;
    window->close();
  }
}

}  // namespace
}  // namespace zu10::test
