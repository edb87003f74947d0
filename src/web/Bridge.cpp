// The window model in the web page: builds frmMain with the browser's ports,
// tells the page every control as a plain object (JSON) and what changed
// after each call, and turns the page's input into the same calls the
// desktop views make (WindowState, FieldInput). The page decides nothing.
//
// Every export is called by core.js through its one queue, never while
// another is suspended on an await.
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codec/Cp1252.h"
#include "editor/WindowState.h"
#include "editor/frmMain.h"
#include "link/LinkTable.h"
#include "ports/Clock.h"
#include "sim/SimDevice.h"
#include "web/FormJson.h"
#include "web/WebPorts.h"

namespace zu10::web {

namespace {

// clang-format off
EM_JS(void, js_changed, (const char* json), {
  Module.zu10Ports.changed(UTF8ToString(json));
});
// clang-format on

// The page's clock; the program's date is the date of the module the page
// loaded (its file's, as the desktop window shows its program file's).
class WebClock : public SystemClock {
 public:
  explicit WebClock(double moduleMs) : moduleMs_(moduleMs) {}
  SystemTime ExecutableModified() override {
    if (moduleMs_ <= 0) return Now();
    return SystemTime(std::chrono::duration_cast<SystemTime::duration>(
        std::chrono::milliseconds(static_cast<long long>(moduleMs_))));
  }

 private:
  double moduleMs_;
};

struct Page {
  explicit Page(double moduleMs) : clock(moduleMs) {}
  WebDialogs dialogs;
  WebSettings settings;
  WebClock clock;
  std::unique_ptr<frmMain> form;
  std::unique_ptr<WindowState> state;
  FormJson json;
  // What changed since the page was last told.
  std::set<size_t> dirty;
  bool menus = false, title = false, status = false, busy = false;
  bool closed = false, closedNews = false;  // the window was closed; the page not told yet
  std::string focus;
};

Page* page = nullptr;
std::string result;  // the text an export answers, kept until the next call

void MarkAll() {
  for (size_t i = 0; i < page->json.controls().size(); ++i) page->dirty.insert(i);
  page->menus = true;
}

// Tells the page what changed, if anything did.
void Flush() {
  if (!page) return;
  Page& p = *page;
  if (p.dirty.empty() && !p.menus && !p.title && !p.status && !p.busy && !p.closedNews &&
      p.focus.empty())
    return;
  JsonWriter w;
  w.BeginObject();
  w.Key("controls");
  w.BeginArray();
  for (size_t i : p.dirty) p.json.WriteControl(w, i);
  w.EndArray();
  if (p.menus) {
    w.Key("menus");
    p.json.WriteMenus(w);
  }
  if (p.title) {
    w.Field("title", p.state->Title());
    w.Field("modified", p.form->Modified());
  }
  if (p.status) w.Field("status", p.state->Status());
  if (p.busy) w.Field("busy", p.state->Busy());
  if (!p.focus.empty()) w.Field("focus", p.focus);
  if (p.closedNews) w.Field("closed", true);
  w.EndObject();
  p.dirty.clear();
  p.menus = p.title = p.status = p.busy = p.closedNews = false;
  p.focus.clear();
  js_changed(w.text().c_str());
}

// Ends an export: the page hears what changed, then the answer.
int Done(bool answer) {
  Flush();
  return answer ? 1 : 0;
}

const char* DoneText(std::string text) {
  Flush();
  result = std::move(text);
  return result.c_str();
}

// The control of an id the page may act on now: of that kind, shown and enabled.
template <class C>
C* Usable(const char* id) {
  if (!page || page->closed) return nullptr;
  Control* c = page->json.Find(id ? id : "");
  auto* typed = dynamic_cast<C*>(c);
  if (!typed || !page->state->ShownEnabled(*typed) || !page->json.Shown(*typed)) return nullptr;
  return typed;
}

// The first code point of UTF-8 text; 0 when there is none or it is bad.
char32_t FirstCodePoint(const std::string& s) {
  const std::optional<std::u32string> points = DecodeUtf8(s);
  return points && !points->empty() ? points->front() : 0;
}

// A key as the page's KeyboardEvent.key names it, as the core's key stroke.
KeyStroke StrokeOf(const std::string& key, bool ctrl, bool alt) {
  using Key = KeyStroke::Key;
  KeyStroke stroke;
  stroke.ctrl = ctrl;
  stroke.alt = alt;
  if (key == "Backspace") {
    stroke.key = Key::Backspace;
  } else if (key == "Enter") {
    stroke.key = Key::Enter;
  } else if (key == "Escape") {
    stroke.key = Key::Escape;
  } else if (Utf8Length(key) == 1) {
    const char32_t c = FirstCodePoint(key);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      stroke.key = Key::Letter;
      stroke.letter = static_cast<int>((c | 0x20) - 'a');
    }
    stroke.typed = c;
  }
  return stroke;
}

}  // namespace

}  // namespace zu10::web

using namespace zu10;
using namespace zu10::web;

extern "C" {

// Builds the window over the link setting (e.g. "webserial", "sim:...") and
// loads it; moduleMs is the module file's time (ms since 1970, 0 unknown).
// 1 when the window is there.
EMSCRIPTEN_KEEPALIVE int zu10_start(const char* link, double moduleMs) {
  if (page) return 0;
  RegisterSimLinks();
  AddLink(WebSerialLink());
  InstallFileDelivery();
  std::error_code ec;
  std::filesystem::create_directories(kFileFolder, ec);
  page = new Page(moduleMs);
  Page& p = *page;
  const std::string setting = link && *link ? link : kWebSerialLinkName;
  p.form = std::make_unique<frmMain>(Ports{p.dialogs, p.settings, p.clock, MakeDevice(setting)});
  p.form->LinkSetting = setting;
  p.json.Attach(*p.form);
  SetBeforeWait(Flush);
  p.form->Form_Load();
  p.state = std::make_unique<WindowState>(*p.form);
  p.json.SetState(*p.state);
  const std::vector<Control*>& all = p.json.controls();
  for (size_t i = 0; i < all.size(); ++i) {
    const bool menu = dynamic_cast<MenuItem*>(all[i]) != nullptr;
    all[i]->observe([i, menu] {
      if (!page) return;
      if (menu)
        page->menus = true;
      else
        page->dirty.insert(i);
    });
  }
  p.form->Caption.observe([] { page->title = true; });
  p.state->TitleChanged = [] { page->title = true; };
  p.state->StatusChanged = [] { page->status = true; };
  p.state->BusyChanged = [](bool) {
    page->busy = true;
    // The controls the busy state disables are shown anew.
    const std::vector<Control*>& all = page->json.controls();
    for (size_t i = 0; i < all.size(); ++i)
      if (WindowState::BusyDisables(*all[i])) {
        if (dynamic_cast<MenuItem*>(all[i]))
          page->menus = true;
        else
          page->dirty.insert(i);
      }
    // Progress shown before the unit is waited on.
    Flush();
  };
  p.state->recentFiles().Changed = [] { page->menus = true; };
  p.form->FocusField = [](Control& field) { page->focus = page->json.IdOf(field); };
  p.form->CloseWindow = [] {
    if (page->state->Close(0, 0, false)) page->closed = page->closedNews = true;
  };
  MarkAll();
  p.dirty.clear();
  p.menus = false;
  return 1;
}

// The whole window as JSON (see web/API.md).
EMSCRIPTEN_KEEPALIVE const char* zu10_form() {
  if (!page) return "null";
  JsonWriter w;
  Page& p = *page;
  w.BeginObject();
  w.Field("title", p.state->Title());
  w.Field("modified", p.form->Modified());
  w.Field("status", p.state->Status());
  w.Field("busy", p.state->Busy());
  w.Field("width", p.form->window.w);
  w.Field("height", p.form->window.h);
  w.Key("controls");
  w.BeginArray();
  for (size_t i = 0; i < p.json.controls().size(); ++i) p.json.WriteControl(w, i);
  w.EndArray();
  w.Key("menus");
  p.json.WriteMenus(w);
  w.EndObject();
  result = w.text();
  return result.c_str();
}

EMSCRIPTEN_KEEPALIVE int zu10_click(const char* id) {
  auto* button = Usable<PushButton>(id);
  if (!button || dynamic_cast<MenuItem*>(button)) return Done(false);
  page->state->Click(*button);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_select(const char* id, int row) {
  auto* list = Usable<ListBox>(id);
  if (!list || list->locked() || row < -1 || row >= list->count()) return Done(false);
  page->state->Choose(*list, row);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_check(const char* id, int value) {
  auto* box = Usable<CheckBox>(id);
  if (!box) return Done(false);
  page->state->Check(*box, value != 0);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_option(const char* id) {
  auto* option = Usable<OptionButton>(id);
  if (!option) return Done(false);
  page->state->Select(*option);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_tab(const char* id, int index) {
  auto* tabs = Usable<TabControl>(id);
  if (!tabs || index < 0 || index >= tabs->count() || !tabs->page(index).visible)
    return Done(false);
  page->state->ShowTab(*tabs, index);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_focus(const char* id) {
  auto* field = Usable<TextBox>(id);
  if (!field) return Done(false);
  page->state->fields().FocusIn(*field);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE const char* zu10_key(const char* id, const char* key, int ctrl, int alt) {
  auto* field = Usable<TextBox>(id);
  if (!field || field->locked()) return DoneText(R"({"action":"drop","char":""})");
  const int code = FieldKeyCode(StrokeOf(key ? key : "", ctrl != 0, alt != 0));
  const KeyAction action = page->state->fields().KeyPress(*field, code);
  JsonWriter w;
  w.BeginObject();
  switch (action.kind) {
    case KeyAction::Kind::AsTyped: w.Field("action", "typed"); break;
    case KeyAction::Kind::Drop: w.Field("action", "drop"); break;
    case KeyAction::Kind::Backspace: w.Field("action", "backspace"); break;
    case KeyAction::Kind::Insert: w.Field("action", "insert"); break;
  }
  w.Field("char", action.kind == KeyAction::Kind::Insert ? EncodeUtf8(std::u32string(1, action.insert)) : std::string());
  w.EndObject();
  return DoneText(w.text());
}

EMSCRIPTEN_KEEPALIVE const char* zu10_paste(const char* id, const char* text, int length,
                                           int replaced) {
  auto* field = Usable<TextBox>(id);
  if (!field || field->locked()) return DoneText("");
  return DoneText(page->state->fields().Inserted(*field, text ? text : "", length, replaced));
}

EMSCRIPTEN_KEEPALIVE int zu10_text(const char* id, const char* text) {
  auto* field = Usable<TextBox>(id);
  if (!field || field->locked()) return Done(false);
  page->state->fields().Typed(*field, text ? text : "");
  // The page's field shows what the core kept, even when the text did not change.
  page->dirty.insert(page->json.IndexOf(*field));
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_leave(const char* id, int movesFocus) {
  if (!page || page->closed) return 0;
  auto* field = dynamic_cast<TextBox*>(page->json.Find(id ? id : ""));
  if (!field) return Done(true);  // not a field: nothing to check
  return Done(page->state->fields().Leaving(*field, movesFocus != 0));
}

EMSCRIPTEN_KEEPALIVE int zu10_leave_done(const char* id) {
  if (!page || page->closed) return 0;
  auto* field = dynamic_cast<TextBox*>(page->json.Find(id ? id : ""));
  if (!field) return Done(false);
  page->state->fields().LeaveDone(*field);
  return Done(true);
}

EMSCRIPTEN_KEEPALIVE int zu10_blur(const char* id, int byUser) {
  if (!page || page->closed) return 0;
  auto* field = dynamic_cast<TextBox*>(page->json.Find(id ? id : ""));
  if (!field) return Done(false);
  return Done(page->state->fields().FocusLost(*field, byUser != 0));
}

EMSCRIPTEN_KEEPALIVE int zu10_menu(const char* name) {
  if (!page || page->closed || page->state->Busy()) return Done(false);
  const std::string n = name ? name : "";
  const std::string prefix = kRecentMenuPrefix;
  if (n.rfind(prefix, 0) == 0) {
    const std::vector<std::string>& files = page->state->recentFiles().files();
    const std::string index = n.substr(prefix.size());
    if (index.empty() || index.find_first_not_of("0123456789") != std::string::npos ||
        index.size() > 3 || std::stoul(index) >= files.size())
      return Done(false);
    const std::string path = files[std::stoul(index)];
    return Done(page->state->OpenFile(path));
  }
  for (Control* c : page->json.controls()) {
    auto* item = dynamic_cast<MenuItem*>(c);
    if (!item || n.empty() || FormJson::MenuName(*item) != n) continue;
    if (!page->state->ShownEnabled(*item) || !item->visible()) return Done(false);
    page->state->Click(*item);
    // Exit answers whether the window was closed.
    if (item == &page->form->MenuFileExit) {
      const bool closed = page->closed;
      return Done(closed);
    }
    return Done(true);
  }
  return Done(false);
}

EMSCRIPTEN_KEEPALIVE int zu10_drop(const char* name, const uint8_t* bytes, int size) {
  if (!page || page->closed || page->state->Busy()) return Done(false);
  const std::string path = FilePath(name ? name : "");
  if (!PutFile(path, std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)))
           .empty())
    return Done(false);
  return Done(page->state->OpenFile(path));
}

EMSCRIPTEN_KEEPALIVE int zu10_close() {
  if (!page) return 1;
  if (page->closed) return 1;
  if (page->state->Close(0, 0, false)) page->closed = page->closedNews = true;
  const bool closed = page->closed;
  return Done(closed);
}

EMSCRIPTEN_KEEPALIVE int zu10_help() {
  if (!page || page->closed || page->state->Busy()) return Done(false);
  page->state->HelpKey();
  return Done(true);
}

// A tick of a timer of the window (core.js runs them).
EMSCRIPTEN_KEEPALIVE int zu10_tick(const char* id) {
  if (!page || page->closed) return 0;
  auto* timer = dynamic_cast<Timer*>(page->json.Find(id ? id : ""));
  if (!timer || !timer->enabled()) return Done(false);
  page->state->Tick(*timer);
  return Done(true);
}

}  // extern "C"
