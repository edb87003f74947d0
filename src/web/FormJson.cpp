/*
 * Turns the window's controls and menu bar into JSON text for the page. JsonWriter builds the text
 * piece by piece. For each open object or array it keeps a flag, so commas go only between
 * siblings, and it writes no comma straight after a key. Attach must run before the other FormJson
 * calls: it takes the control list and fills the id and position maps that Find, IndexOf and
 * WriteControl read. SetState is optional; without it, enablement is the control's own flag and
 * the File menu gets no recent files.
 */
#include "web/FormJson.h"

#include <cmath>
#include <cstdio>

#include "controls/MenuItem.h"
#include "editor/WindowState.h"
#include "editor/frmMain.h"

namespace zu10::web {

// A value right after a key gets no comma. Otherwise the innermost container's flag decides: its
// first element clears the flag, and each later one is preceded by ','. With no container open,
// nothing is added.
void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

// Separate runs before the bracket so the new container is comma-separated as an element of its
// parent; the pushed flag then starts it empty.
void JsonWriter::Open(char c) {
  Separate();
  out_ += c;
  first_.push_back(true);
}

// Must pair with an earlier Open, since it pops that container's flag.
void JsonWriter::Close(char c) {
  out_ += c;
  first_.pop_back();
}

// The key goes out as an escaped string value, so it gets the sibling comma; afterKey_ then stops
// the next value from adding another, giving {"a":1,"b":2}.
void JsonWriter::Key(const std::string& key) {
  Value(key);
  out_ += ':';
  afterKey_ = true;
}

void JsonWriter::Value(const std::string& text) {
  Separate();
  out_ += '"';
  // Bytes are read as unsigned, so UTF-8 bytes of 0x80 and up compare above 0x20 and pass through
  // unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += static_cast<char>(c);
        }
    }
  }
  out_ += '"';
}

void JsonWriter::Value(bool b) {
  Separate();
  out_ += b ? "true" : "false";
}

void JsonWriter::Value(int n) {
  Separate();
  out_ += std::to_string(n);
}

void JsonWriter::Value(double n) {
  Separate();
  // JSON has no NaN or infinity, so those are written as null.
  if (!std::isfinite(n)) {
    out_ += "null";
    return;
  }
  char buf[32];
  // %.17g prints enough digits to read back the same double, e.g. 0.1 becomes 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", n);
  out_ += buf;
}

void JsonWriter::Null() {
  Separate();
  out_ += "null";
}

// The low byte is red, so 0x00336699 gives "#996633"; the top byte is ignored, and the eight-byte
// buffer fits '#', six digits and the terminator.
std::string HtmlColor(uint32_t color) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

namespace {

const char* AlignName(Align a) {
  switch (a) {
    case Align::Left: return "left";
    case Align::Center: return "center";
    case Align::Right: return "right";
  }
  // Reached only for a value that is none of the listed enumerators.
  return "left";
}

// The tests run in order and the first match wins, so a type deriving from two listed classes is
// named by the earlier test.
const char* KindOf(const Control& c) {
  if (dynamic_cast<const TabControl*>(&c)) return "tab";
  if (dynamic_cast<const ListBox*>(&c)) return "list";
  if (dynamic_cast<const CheckBox*>(&c)) return "check";
  if (dynamic_cast<const OptionButton*>(&c)) return "option";
  if (dynamic_cast<const TextBox*>(&c)) return "text";
  if (dynamic_cast<const Label*>(&c)) return "label";
  if (dynamic_cast<const Frame*>(&c)) return "frame";
  if (dynamic_cast<const MenuItem*>(&c)) return "menu";
  if (dynamic_cast<const PushButton*>(&c)) return "button";
  if (dynamic_cast<const ProgressBar*>(&c)) return "progress";
  if (dynamic_cast<const Timer*>(&c)) return "timer";
  if (dynamic_cast<const Picture*>(&c)) return "picture";
  return "control";
}

}  // namespace

void FormJson::Attach(frmMain& form) {
  form_ = &form;
  controls_ = form.AllControls();
  for (size_t i = 0; i < controls_.size(); ++i) {
    // operator[] overwrites, so when two controls share an id, Find returns the later one.
    byId_[IdOf(*controls_[i])] = controls_[i];
    index_[controls_[i]] = i;
  }
}

Control* FormJson::Find(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::string FormJson::IdOf(const Control& c) const {
  // A control in an array gets its index appended, e.g. lstMode with index 3 gives "lstMode[3]"; a
  // negative index means the bare name.
  return c.index() >= 0 ? c.name() + "[" + std::to_string(c.index()) + "]" : c.name();
}

size_t FormJson::IndexOf(const Control& c) const {
  // at throws std::out_of_range for a control that was not in the list taken by Attach.
  return index_.at(&c);
}

bool FormJson::Shown(const Control& c) const {
  if (!c.visible()) return false;
  const Control* child = &c;
  // child trails p by one step, so at a tab control the page checked is that of the control
  // sitting directly in it.
  for (const Control* p = c.parent(); p; child = p, p = p->parent()) {
    if (!p->visible() || !p->enabled()) return false;
    if (auto* tabs = dynamic_cast<const TabControl*>(p)) {
      const int page = child->parentPage();
      // A negative page counts as being on every page of the tab control.
      if (page >= 0 && page != tabs->tab()) return false;
    }
  }
  return true;
}

bool FormJson::ShownEnabled(const Control& c) const {
  // With a window state set, the state decides; otherwise only the control's own flag does.
  return state_ ? state_->ShownEnabled(c) : c.enabled();
}

std::string FormJson::MenuName(const Control& item) {
  auto* entry = dynamic_cast<const MenuItem*>(&item);
  const std::string prefix = "MenuFile";
  // Only non-separator File menu entries that have a parent qualify; rfind(prefix, 0) is a prefix
  // test, so "MenuFileOpen" gives "Open".
  if (!entry || entry->separator() || !entry->parent() || entry->name().rfind(prefix, 0) != 0)
    return {};
  return entry->name().substr(prefix.size());
}

void FormJson::WriteControl(JsonWriter& w, size_t index) const {
  // at throws when index is outside the control list.
  const Control& c = *controls_.at(index);
  const Geometry& g = c.geometry();
  w.BeginObject();
  w.Field("id", IdOf(c));
  w.Field("kind", KindOf(c));
  w.Key("parent");
  if (c.parent())
    w.Value(IdOf(*c.parent()));
  else
    w.Null();
  w.Key("page");
  // A page is reported only for a child of a tab control that has a page of 0 or more; otherwise
  // it is null.
  if (c.parent() && dynamic_cast<const TabControl*>(c.parent()) && c.parentPage() >= 0)
    w.Value(c.parentPage());
  else
    w.Null();
  w.Field("x", g.x);
  w.Field("y", g.y);
  w.Field("w", g.w);
  w.Field("h", g.h);
  w.Field("visible", c.visible());
  // Unlike "visible", which is the control's own flag, "enabled" goes through ShownEnabled.
  w.Field("enabled", ShownEnabled(c));
  w.Field("tooltip", c.tooltip());
  w.Key("font");
  w.BeginObject();
  w.Field("name", c.font().family);
  w.Field("size", c.font().size);
  w.Field("bold", c.font().bold);
  w.EndObject();

  // Only the first matching branch runs, so each control gets at most one kind-specific set of
  // fields.
  if (auto* l = dynamic_cast<const Label*>(&c)) {
    w.Field("caption", l->caption());
    w.Field("richText", l->richText());
    w.Key("backColor");
    if (l->hasBackColor())
      w.Value(HtmlColor(l->backColor()));
    else
      w.Null();
    w.Field("align", AlignName(l->alignment()));
  } else if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    w.Field("text", t->text());
    w.Field("locked", t->locked());
    w.Field("backColor", HtmlColor(t->backColor()));
    w.Field("foreColor", HtmlColor(t->foreColor()));
    w.Field("align", AlignName(t->alignment()));
  } else if (auto* list = dynamic_cast<const ListBox*>(&c)) {
    w.Field("text", list->text());
    w.Field("locked", list->locked());
    w.Field("backColor", HtmlColor(list->backColor()));
    w.Key("rows");
    w.BeginArray();
    for (const ListBox::Row& row : list->rows()) w.Value(row.label);
    w.EndArray();
    w.Field("selected", list->listIndex());
  } else if (auto* box = dynamic_cast<const CheckBox*>(&c)) {
    w.Field("caption", box->caption());
    w.Field("value", box->value());
  } else if (auto* option = dynamic_cast<const OptionButton*>(&c)) {
    w.Field("caption", option->caption());
    w.Field("value", option->value());
  } else if (auto* frame = dynamic_cast<const Frame*>(&c)) {
    w.Field("caption", frame->caption());
  } else if (auto* button = dynamic_cast<const PushButton*>(&c)) {
    w.Field("caption", button->caption());
    w.Field("talksToUnit", button->talksToUnit());
  } else if (auto* tabs = dynamic_cast<const TabControl*>(&c)) {
    w.Key("pages");
    w.BeginArray();
    for (int i = 0; i < tabs->count(); ++i) {
      const TabControl::Page& page = tabs->page(i);
      w.BeginObject();
      w.Field("caption", page.caption);
      w.Field("visible", page.visible);
      w.Field("fromCorner", page.placedFromCorner);
      w.EndObject();
    }
    w.EndArray();
    w.Field("tab", tabs->tab());
    w.Field("side", tabs->tabSide() == TabSide::East ? "east" : "top");
  } else if (auto* bar = dynamic_cast<const ProgressBar*>(&c)) {
    w.Field("value", bar->value());
    w.Field("min", bar->min());
    w.Field("max", bar->max());
    // A bar taller than wide fills upwards.
    w.Field("vertical", g.h > g.w);
  } else if (auto* timer = dynamic_cast<const Timer*>(&c)) {
    w.Field("interval", timer->interval());
  } else if (auto* picture = dynamic_cast<const Picture*>(&c)) {
    // The resource name, or the control's name when the resource is empty, with ".svg" appended.
    w.Field("picture", (picture->resource().empty() ? c.name() : picture->resource()) + ".svg");
  }
  w.EndObject();
}

// Top-level menus are menu items without a parent. Their items are the direct children, in the
// order of the control list, found by scanning the whole list once per menu.
void FormJson::WriteMenus(JsonWriter& w) const {
  w.BeginArray();
  for (Control* c : controls_) {
    auto* menu = dynamic_cast<MenuItem*>(c);
    if (!menu || menu->parent()) continue;
    w.BeginObject();
    w.Field("id", IdOf(*menu));
    w.Field("caption", menu->caption());
    w.Field("enabled", ShownEnabled(*menu));
    w.Field("visible", menu->visible());
    w.Key("items");
    w.BeginArray();
    auto item = [&](const std::string& id, const std::string& name, const std::string& caption,
                    const std::string& shortcut, bool separator, bool enabled, bool visible,
                    const std::string& tooltip) {
      w.BeginObject();
      w.Field("id", id);
      w.Field("name", name);
      w.Field("caption", caption);
      w.Field("shortcut", shortcut);
      w.Field("separator", separator);
      w.Field("enabled", enabled);
      w.Field("visible", visible);
      w.Field("tooltip", tooltip);
      w.EndObject();
    };
    for (Control* child : controls_) {
      auto* entry = dynamic_cast<MenuItem*>(child);
      if (!entry || entry->parent() != menu) continue;
      // The recent files stand before Exit, with a separator after them.
      if (form_ && entry == &form_->MenuFileExit && state_) {
        // recentFiles() is called through a non-const pointer because state_ is held as const.
        RecentFiles& recent = const_cast<WindowState*>(state_)->recentFiles();
        const std::vector<std::string>& files = recent.files();
        for (size_t i = 0; i < files.size(); ++i) {
          const std::string name = kRecentMenuPrefix + std::to_string(i);
          // Ids run "Recent:0", "Recent:1", and so on. An entry is disabled while the state is
          // busy, and its tooltip holds the stored file path.
          item(name, name, recent.Caption(i), "", false, !state_->Busy(), true, files[i]);
        }
        // The separator is added only when at least one recent file was written.
        if (!files.empty()) item("RecentSeparator", "", "", "", true, true, true, "");
      }
      item(IdOf(*entry), MenuName(*entry), entry->caption(),
           entry->shortcut(), entry->separator(), ShownEnabled(*entry), entry->visible(),
           entry->tooltip());
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace zu10::web
