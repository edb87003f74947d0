// Headless control objects: the state of the window's controls.
//
// A control holds what the window shows (value, caption, visible, enabled,
// tooltip, colour, place). Setting a value from code raises the control's
// change event exactly like a user's change, when the value changes. Views
// observe every property change through `observe` to redraw; the change event
// (`onClick` / `onChange`) is wired once by the editor to the handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zu10 {

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

struct FontSpec {
  bool bold = false;
  double size = 0;  // 0: the window's default size
  std::string family;
};

enum class Align { Left, Center, Right };

class Control {
 public:
  explicit Control(std::string name = {}, int index = -1) : name_(std::move(name)), index_(index) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& name() const { return name_; }
  int index() const { return index_; }  // array element, -1 for a single control
  void setName(std::string name, int index = -1) {
    name_ = std::move(name);
    index_ = index;
  }

  bool visible() const { return visible_; }
  void setVisible(bool v) { assign(visible_, v); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { assign(enabled_, e); }
  const std::string& tooltip() const { return tooltip_; }
  void setTooltip(const std::string& t) { assign(tooltip_, t); }
  const Geometry& geometry() const { return geometry_; }
  void setGeometry(Geometry g) {
    geometry_ = g;
    notify();
  }
  void move(int x, int y) {
    geometry_.x = x;
    geometry_.y = y;
    notify();
  }
  // The container the control sits in (a frame, or a page of a tab control),
  // for views that build a widget tree; null for the window itself.
  Control* parent() const { return parent_; }
  int parentPage() const { return parentPage_; }  // page index when the parent is a tab control
  void setParent(Control* p, int page = -1) {
    parent_ = p;
    parentPage_ = page;
  }
  const FontSpec& font() const { return font_; }
  void setFont(FontSpec f) {
    font_ = std::move(f);
    notify();
  }

  // Views register here; called after any property of this control changed.
  void observe(std::function<void()> f) { observers_.push_back(std::move(f)); }

 protected:
  template <class T>
  bool assign(T& field, const T& v) {
    if (field == v) return false;
    field = v;
    notify();
    return true;
  }
  void notify() {
    for (auto& o : observers_) o();
  }

 private:
  std::string name_;
  int index_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string tooltip_;
  Geometry geometry_;
  FontSpec font_;
  Control* parent_ = nullptr;
  int parentPage_ = -1;
  std::vector<std::function<void()>> observers_;
};

// Drop-down list: rows of label and integer code, one selected row (-1: none).
class ListBox : public Control {
 public:
  struct Row {
    std::string label;
    int32_t code = 0;
  };
  using Control::Control;

  // Rows that several lists show alike; they must not change while shared.
  using SharedRows = std::shared_ptr<const std::vector<Row>>;

  int count() const { return static_cast<int>(rows().size()); }
  const std::vector<Row>& rows() const { return shared_ ? *shared_ : rows_; }
  const Row& row(int i) const { return rows().at(static_cast<size_t>(i)); }

  // Appends a row (no change event: the selection does not change).
  void addItem(const std::string& label, int32_t code);
  void addItems(const std::vector<Row>& rows);
  // Appends shared rows: an empty list shows them without a copy of its own,
  // until it is changed.
  void addItems(const SharedRows& rows);
  // Inserts at a position; a selected row keeps its selection.
  void insertItem(int pos, const std::string& label, int32_t code);
  // Removes the row at a position; removing the selected row leaves no selection.
  void removeItem(int pos);
  void clear();

  int listIndex() const { return selected_; }
  // Selects a row (-1 for none); raises onClick when the selection changes.
  void setListIndex(int i);
  // Code and text of the selected row (0 / "" with no selection).
  int32_t itemData() const { return selected_ >= 0 ? rows()[static_cast<size_t>(selected_)].code : 0; }
  std::string text() const { return selected_ >= 0 ? rows()[static_cast<size_t>(selected_)].label : std::string(); }

  // A locked list is a read-only display: it shows its selection only.
  bool locked() const { return locked_; }
  void setLocked(bool l) { assign(locked_, l); }
  // Background of a locked list, shown like a read-only text box's.
  uint32_t backColor() const { return backColor_; }
  void setBackColor(uint32_t c) { assign(backColor_, c); }
  std::function<void()> onClick;

 private:
  // The list's own rows, made from the shared ones on its first change.
  std::vector<Row>& ownRows();
  std::vector<Row> rows_;
  SharedRows shared_;  // when set, the rows shown (rows_ is then empty)
  int selected_ = -1;
  bool locked_ = false;
  uint32_t backColor_ = 0xFFFFFF;
};

// Check box: 0 clear, 1 checked.
class CheckBox : public Control {
 public:
  using Control::Control;
  int value() const { return value_; }
  void setValue(int v);  // raises onClick when the value changes
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { assign(caption_, c); }
  std::function<void()> onClick;

 private:
  int value_ = 0;
  std::string caption_;
};

// Option button; the editor keeps the group exclusive.
class OptionButton : public Control {
 public:
  using Control::Control;
  bool value() const { return value_; }
  void setValue(bool v);  // raises onClick when it becomes selected
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { assign(caption_, c); }
  std::function<void()> onClick;
  // Called whenever the value changes (the group uses it to clear its peers).
  std::function<void()> onValueChanged;

 private:
  bool value_ = false;
  std::string caption_;
};

class TextBox : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  void setText(const std::string& t);  // raises onChange when the text changes
  bool locked() const { return locked_; }  // read-only
  void setLocked(bool l) { assign(locked_, l); }
  uint32_t backColor() const { return backColor_; }
  void setBackColor(uint32_t c) { assign(backColor_, c); }
  uint32_t foreColor() const { return foreColor_; }
  void setForeColor(uint32_t c) { assign(foreColor_, c); }
  Align alignment() const { return alignment_; }
  void setAlignment(Align a) { assign(alignment_, a); }
  std::function<void()> onChange;

 private:
  std::string text_;
  bool locked_ = false;
  uint32_t backColor_ = 0xFFFFFF;
  uint32_t foreColor_ = 0x000000;
  Align alignment_ = Align::Left;
};

class Label : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { assign(caption_, c); }
  // Colours are VB values: 0x00BBGGRR (255 red, 65280 green). A label
  // without a back colour of its own shows its container's.
  uint32_t backColor() const { return backColor_; }
  bool hasBackColor() const { return hasBackColor_; }
  void setBackColor(uint32_t c) {
    const bool had = hasBackColor_;
    hasBackColor_ = true;
    if (!assign(backColor_, c) && !had) notify();
  }
  Align alignment() const { return alignment_; }
  void setAlignment(Align a) { assign(alignment_, a); }
  // The caption is rich text (HTML) shown in a read-only text viewer.
  bool richText() const { return richText_; }
  void setRichText(bool r) { assign(richText_, r); }
  // Asks the view to paint this label now, while the window is blocked.
  void refresh() { notify(); }

 private:
  std::string caption_;
  uint32_t backColor_ = 0;
  bool hasBackColor_ = false;
  Align alignment_ = Align::Left;
  bool richText_ = false;
};

class Frame : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { assign(caption_, c); }

 private:
  std::string caption_;
};

class PushButton : public Control {
 public:
  using Control::Control;
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& c) { assign(caption_, c); }
  // The user's press: runs the handler when the button is enabled.
  void click() {
    if (enabled() && onClick) onClick();
  }
  // The handler talks to the unit and blocks the window until it ends: the
  // view shows the window busy meanwhile and drops the user's input.
  bool talksToUnit() const { return talksToUnit_; }
  void setTalksToUnit(bool t) { assign(talksToUnit_, t); }
  std::function<void()> onClick;

 private:
  std::string caption_;
  bool talksToUnit_ = false;
};

// Which side of a tab control its tabs sit on.
enum class TabSide { Top, East };

// A tab control: pages with caption and visibility, one selected page.
class TabControl : public Control {
 public:
  struct Page {
    std::string caption;
    bool visible = true;
    // The page's controls count their positions from the tab control's
    // top-left corner (above the page, over the tab strip), not from the
    // page's own corner.
    bool placedFromCorner = false;
  };
  using Control::Control;
  void setPages(const std::vector<std::string>& captions);
  int count() const { return static_cast<int>(pages_.size()); }
  const Page& page(int i) const { return pages_.at(static_cast<size_t>(i)); }
  void setTabVisible(int i, bool v);
  void setPlacedFromCorner(int i, bool fromCorner);
  int tab() const { return tab_; }
  void setTab(int i);
  TabSide tabSide() const { return tabSide_; }
  void setTabSide(TabSide side) { assign(tabSide_, side); }

 private:
  std::vector<Page> pages_;
  int tab_ = 0;
  TabSide tabSide_ = TabSide::Top;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  double value() const { return value_; }
  void setValue(double v);
  // Asks the view to paint the bar now, while the window is blocked.
  void refresh() { notify(); }
  double min() const { return min_; }
  double max() const { return max_; }

 private:
  double value_ = 0;
  double min_ = 0, max_ = 100;
};

class Timer : public Control {
 public:
  using Control::Control;
  int interval() const { return interval_; }  // milliseconds
  void setInterval(int ms) { assign(interval_, ms); }
  // Enabled state is Control::enabled(); the view starts or stops its timer.
  void tick() {
    if (enabled() && onTimer) onTimer();
  }
  std::function<void()> onTimer;

 private:
  int interval_ = 0;
};

// A picture: the view draws the named resource.
class Picture : public Control {
 public:
  using Control::Control;
  // The picture's name among the program's pictures (empty: the control's name).
  const std::string& resource() const { return resource_; }
  void setResource(const std::string& r) { assign(resource_, r); }

 private:
  std::string resource_;
};

}  // namespace zu10
