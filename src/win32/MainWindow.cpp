/*
 * Shows the core's form as a Win32 window, with one native child window for each control object.
 * Each control is kept in an Item that records what its window last showed, so that Sync passes on
 * only changes. Controls on tab pages wait in pending_ and are built when their page is first
 * shown or their handle is asked for. Each built control observes its object through a weak
 * pointer, which the destructor empties. Input comes back through WindowProc, ContainerProc and
 * the subclass procedures, goes to the WindowState, and the control is then synced to what the
 * core made of it; syncing_ keeps Windows' own notifications during a sync from counting as input.
 */
#include "win32/MainWindow.h"

#ifdef _WIN32

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "ports/SystemText.h"
#include "win32/HtmlText.h"
#include "win32/Pictures.h"

namespace zu10 {

namespace {

// The window classes registered by RegisterClasses: the main window, containers (the form, frames,
// tab pages), labels and pictures.
constexpr wchar_t kWindowClass[] = L"ZU10ZezWindow";
constexpr wchar_t kContainerClass[] = L"ZU10ZezContainer";
constexpr wchar_t kLabelClass[] = L"ZU10ZezLabel";
constexpr wchar_t kPictureClass[] = L"ZU10ZezPicture";
// Control ids are kControlBase plus the number of items built before them. Menu commands are
// kMenuBase plus the item's index in menuItems_. kHelpCommand is F1's command, and timers take ids
// from kTimerBase, which SetTimer uses as well.
constexpr int kControlBase = 100, kMenuBase = 2000, kHelpCommand = 1999, kTimerBase = 1;
constexpr int kRowHeight = 21;  // a drop-down list's height, which a one-line label matches
// Posted by Field on WM_KILLFOCUS: wParam is the field's window, lParam is 1 when the focus went
// to this window or one of its children.
constexpr UINT kFocusLost = WM_APP + 1;

std::wstring W(const std::string& s) {
  return WideFromUtf8(s);
}

// The buffer holds the length plus the terminator and is then cut to the count GetWindowTextW
// copied, so the result has no trailing '\0'.
std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A colour of the window's controls: 0x00BBGGRR, or a system colour (high
// bit set, low byte its index).
COLORREF ColorOf(uint32_t value) {
  // For example 0x80000000 | COLOR_BTNFACE gives the system button-face colour, and 0x00FF0000 is
  // plain blue, since the low byte is red.
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  return static_cast<COLORREF>(value & 0xFFFFFF);
}

// The window's DPI, from the function of Windows 10 where there is one.
UINT DpiOf(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  // Looked up once for the whole process, because older user32 has no GetDpiForWindow. Without it,
  // or without a window, the screen's LOGPIXELSX is used, and 96 when that gives nothing.
  static const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get && hwnd) return get(hwnd);
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// A shortcut "Ctrl+N" as an accelerator; false for none.
bool AccelOf(const std::string& keys, WORD command, ACCEL& accel) {
  // A virtual-key accelerator with no modifiers yet; each "Mod+" prefix adds one, e.g.
  // "Ctrl+Shift+S" gives FCONTROL|FSHIFT with key 'S'.
  accel = {FVIRTKEY, 0, command};
  std::string rest = keys;
  for (;;) {
    const size_t plus = rest.find('+');
    // A '+' that ends the string stops the split, so in "Ctrl++" the last part is "+", which is no
    // key and gives false.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "Ctrl")
      accel.fVirt |= FCONTROL;
    else if (mod == "Shift")
      accel.fVirt |= FSHIFT;
    else if (mod == "Alt")
      accel.fVirt |= FALT;
    else
      return false;
    rest = rest.substr(plus + 1);
  }
  // A letter or digit is its own virtual-key code in upper case, so "Ctrl+n" and "Ctrl+N" give the
  // same accelerator.
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    accel.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
    return true;
  }
  // "F5" gives VK_F1 + 4; "F0", "F25" or "Fx" give none.
  if (rest.size() >= 2 && rest[0] == 'F') {
    const int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 24) {
      accel.key = static_cast<WORD>(VK_F1 + n - 1);
      return true;
    }
  }
  return false;
}

// The tab page a control lies on, at any depth (null when on none).
std::pair<const Control*, int> PageOf(const Control& control) {
  // Walks up the parents and stops at the first tab control, so the innermost one decides. A text
  // box in a frame on page 2 gives that tab control and the frame's page, 2.
  for (const Control* c = &control; c->parent(); c = c->parent())
    if (dynamic_cast<const TabControl*>(c->parent())) return {c->parent(), c->parentPage()};
  return {nullptr, -1};
}

}  // namespace

// The page's list is moved out and erased before anything is built, so a Build that reaches Ensure
// or BuildPage for the same page finds nothing to do. syncing_ is raised so that notifications
// sent while the windows are made are not taken as input.
void Win32Window::BuildPage(const Control& tabs, int page) {
  auto it = pending_.find({&tabs, page});
  if (it == pending_.end()) return;
  const std::vector<Control*> controls = std::move(it->second);
  pending_.erase(it);
  ++syncing_;
  for (Control* c : controls) Build(*c);
  --syncing_;
}

// Each BuildPage erases the key it is given, so the loop ends once every page is built, in the
// map's order.
void Win32Window::BuildAll() {
  while (!pending_.empty()) {
    const auto [tabs, page] = pending_.begin()->first;
    BuildPage(*tabs, page);
  }
}

// A control already built returns at once. Otherwise the tab control holding its page is made
// first, since it may itself lie on a page not yet built, and then the page. A control on no page
// that is not built stays unbuilt.
void Win32Window::Ensure(const Control& control) {
  if (items_.count(&control)) return;
  const auto page = PageOf(control);
  if (!page.first) return;
  Ensure(*page.first);
  BuildPage(*page.first, page.second);
}

// One control's window and what it last showed.
struct Win32Window::Item {
  // Decided in Build by the first control class that matches. Menu and Timer items have no window
  // of their own.
  enum class Kind {
    Label,
    RichText,
    Frame,
    Tabs,
    List,
    Check,
    Option,
    Text,
    Button,
    Progress,
    Timer,
    Picture,
    Menu
  };
  Control* control = nullptr;
  Kind kind = Kind::Label;
  HWND hwnd = nullptr;
  // The child window's id, or for a timer the id given to SetTimer; byId_ maps it back to the
  // item.
  int id = 0;
  std::vector<HWND> pages;  // a tab control's page windows
  // What the window shows now, so that only a change reaches Windows.
  HFONT font = nullptr;
  // Left, top, width and height (not right and bottom) as last given to MoveWindow. All -1 so that
  // the first Place always moves the window.
  RECT placed{-1, -1, -1, -1};
  int shown = -1, enabled = -1;
  std::vector<int> shownPages;    // a tab control's page of each tab shown
  std::vector<std::string> rows;  // a list's rows as shown
  // Starts as "\x01" so that the first Sync finds an ordinary caption different and sets the text;
  // SetScale resets it for the same reason.
  std::string text = "\x01";      // caption or text as shown
  std::wstring tip;
  bool timerOn = false;
  bool oneLine = true;  // a label's caption reads on one line
};

Win32Window::Win32Window(frmMain& form)
    : form_(form),
      state_(std::make_unique<WindowState>(form)),
      self_(std::make_shared<Win32Window*>(this)) {
  // The common-control classes must be registered before the tab, progress and status windows
  // below are made.
  INITCOMMONCONTROLSEX icc{
      sizeof(icc), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterClasses();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // `this` goes in as the creation parameter, which WindowProc stores on WM_NCCREATE. The 800 by
  // 600 size is replaced once the form's size is known.
  hwnd_ = CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, L"",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL,
                          CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance, this);
  if (!hwnd_) throw std::runtime_error("cannot make the window");
  // For example 144 DPI gives 1.5, so Px(100) is 150.
  scale_ = DpiOf(hwnd_) / 96.0;
  // formWindow_ holds every control that has no parent; Layout moves it to scroll the form.
  formWindow_ = CreateWindowExW(WS_EX_CONTROLPARENT, kContainerClass, L"frmMain",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, hwnd_,
                                nullptr, instance, this);
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                            nullptr, instance, nullptr);
  // One tooltip window serves every control: Build adds a tool for each, and SyncCommon sets its
  // text.
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, instance, nullptr);
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor({})), FALSE);

  // Raised while the controls off pages are built, so the notifications their creation sends are
  // not taken as input.
  ++syncing_;
  // The controls of a tab page are made when the page is first shown (or
  // its control is asked for): a window that nobody sees costs nothing at
  // start-up. A control takes its control object's whole state when made.
  for (Control* c : form_.AllControls()) {
    const auto page = PageOf(*c);
    if (page.first)
      pending_[page].push_back(c);
    else
      Build(*c);
  }
  --syncing_;
  BuildMenu();

  // The state and the form call the window through these hooks; the destructor clears each one.
  state_->TitleChanged = [this] { SyncTitle(); };
  state_->BusyChanged = [this](bool busy) { ShowBusy(busy); };
  state_->DeliverWaitingInput = [] {
    // Input that came while the window was busy is taken off the queue: dropped.
    MSG msg;
    // Three ranges are emptied: keys, mouse messages in client areas, and mouse messages on frames
    // and title bars.
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
    }
  };
  state_->StatusChanged = [this] {
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(W(state_->Status()).c_str()));
  };
  state_->recentFiles().Changed = [this] { BuildMenu(); };
  form_.CloseWindow = [this] { SendMessageW(hwnd_, WM_CLOSE, 0, 0); };
  form_.FocusField = [this](Control& field) {
    if (HWND h = Handle(field)) SetFocus(h);
  };
  SyncTitle();

  // The window holds the form at its design size (scaled), less the menu
  // bar, and the status bar below; it may be made smaller (the form then
  // scrolls), never larger.
  Layout();
  // The design height counts a menu bar, which AdjustWindowRectEx (with its menu flag TRUE) adds
  // back. For example, a form 400 high at scale 1 with a 22-pixel status bar and a 20-pixel menu
  // bar needs 400 + 22 - 20 = 402 client rows.
  RECT client{0, 0, Px(form_.window.w), Px(form_.window.h)};
  RECT bar;
  // The status bar's height is read here, after the first Layout has sized it.
  GetWindowRect(status_, &bar);
  client.bottom += bar.bottom - bar.top - GetSystemMetrics(SM_CYMENU);
  AdjustWindowRectEx(&client, WS_OVERLAPPEDWINDOW, TRUE, 0);
  int w = client.right - client.left, h = client.bottom - client.top;
  // A position from another screen setup opens on the nearest screen.
  RECT wanted{form_.window.x, form_.window.y, form_.window.x + w, form_.window.y + h};
  MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
  GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // The size is cut to the work area first, so that work.right - w is never below work.left, as
  // std::clamp needs; the window then lies wholly on that screen.
  w = std::min<int>(w, work.right - work.left);
  h = std::min<int>(h, work.bottom - work.top);
  int x = std::clamp<int>(form_.window.x, work.left, work.right - w);
  int y = std::clamp<int>(form_.window.y, work.top, work.bottom - h);
  SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // Run again at the window's final size, which decides the scroll bars.
  Layout();
}

// *self_ is cleared first, so that observer callbacks still held by control objects find no window
// and skip Sync. The hooks are cleared so the state and form stop calling in, and the user data is
// zeroed so that messages from DestroyWindow no longer reach this object.
Win32Window::~Win32Window() {
  *self_ = nullptr;
  state_->TitleChanged = nullptr;
  state_->BusyChanged = nullptr;
  state_->DeliverWaitingInput = nullptr;
  state_->StatusChanged = nullptr;
  state_->recentFiles().Changed = nullptr;
  form_.CloseWindow = nullptr;
  form_.FocusField = nullptr;
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // The accelerator table, fonts and brushes belong to the window and are freed here; controls
  // never delete the HFONTs they were given.
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [color, brush] : brushes_) DeleteObject(brush);
}

// The classes are registered once per process, from one WNDCLASSEXW changed between calls.
void Win32Window::RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // COLOR_BTNFACE + 1 is the system-brush form of a colour index, so the main window and the
  // containers erase to the button face.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = kWindowClass;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  RegisterClassExW(&wc);
  // Only the main window shows the icon of resource 1.
  wc.hIcon = nullptr;
  wc.lpfnWndProc = ContainerProc;
  wc.lpszClassName = kContainerClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = LabelProc;
  wc.lpszClassName = kLabelClass;
  // Labels and pictures have no background brush: they fill their whole area when painting and
  // skip WM_ERASEBKGND.
  wc.hbrBackground = nullptr;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = PictureProc;
  wc.lpszClassName = kPictureClass;
  RegisterClassExW(&wc);
}

// Design units to pixels, rounded: Px(21) at scale 1.25 is 26.25, which gives 26.
int Win32Window::Px(int v) const {
  return static_cast<int>(std::lround(v * scale_));
}

HFONT Win32Window::FontFor(const FontSpec& spec) {
  // The window's font is Arial 8.25 points; a control names what differs.
  const std::wstring family = spec.family.empty() ? L"Arial" : W(spec.family);
  const double points = spec.size > 0 ? spec.size : 8.25;
  // A negative height asks for that character height in pixels. 8.25 points at scale 1 gives -11
  // (8.25 × 96 / 72), and at scale 1.5 it gives -17.
  const int height = -static_cast<int>(std::lround(points * 96.0 * scale_ / 72.0));
  const auto key = std::make_pair(family, std::make_pair(height, spec.bold));
  // Fonts are cached by family, height and weight, so controls with the same spec share one HFONT
  // until SetScale clears the cache.
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT font = CreateFontW(height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
  fonts_.emplace(key, font);
  return font;
}

// A control with no parent, or whose parent is not built yet, goes on the form window.
HWND Win32Window::ContainerOf(const Control& control) const {
  Control* parent = control.parent();
  if (!parent) return formWindow_;
  auto it = items_.find(parent);
  if (it == items_.end()) return formWindow_;
  // A tab control's child goes on the page window of its parentPage; .at throws for a page number
  // the tab control has no window for.
  if (it->second->kind == Item::Kind::Tabs)
    return it->second->pages.at(static_cast<size_t>(control.parentPage()));
  return it->second->hwnd;
}

void Win32Window::Build(Control& control) {
  auto item = std::make_unique<Item>();
  Item& it = *item;
  it.control = &control;
  // Ids follow the number of items built so far, so a control built late from a page still gets an
  // id no other control has.
  it.id = kControlBase + static_cast<int>(items_.size());
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND parent = ContainerOf(control);
  const wchar_t* cls = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS, ex = 0;
  // The checks run in order and the first class that matches decides the kind. A menu item gets no
  // window; its place in menuItems_ gives its command.
  if (auto* menu = dynamic_cast<MenuItem*>(&control)) {
    it.kind = Item::Kind::Menu;
    menuItems_.push_back(menu);
  } else if (dynamic_cast<TabControl*>(&control)) {
    it.kind = Item::Kind::Tabs;
    cls = WC_TABCONTROLW;
    style |= WS_CLIPCHILDREN | WS_TABSTOP;
    // Tabs on the east side stand vertically on the right and are owner-drawn, so that WM_DRAWITEM
    // can write their captions upright; SyncTabs sets their fixed size.
    if (static_cast<TabControl&>(control).tabSide() == TabSide::East)
      style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE | TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED;
  } else if (dynamic_cast<Frame*>(&control)) {
    it.kind = Item::Kind::Frame;
    cls = kContainerClass;
    ex = WS_EX_CONTROLPARENT;
    style |= WS_CLIPCHILDREN;
  } else if (dynamic_cast<ListBox*>(&control)) {
    it.kind = Item::Kind::List;
    cls = WC_COMBOBOXW;
    style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  } else if (dynamic_cast<CheckBox*>(&control)) {
    it.kind = Item::Kind::Check;
    cls = WC_BUTTONW;
    style |= BS_CHECKBOX | WS_TABSTOP;
  } else if (dynamic_cast<OptionButton*>(&control)) {
    it.kind = Item::Kind::Option;
    cls = WC_BUTTONW;
    style |= BS_RADIOBUTTON | WS_TABSTOP;
  } else if (auto* text = dynamic_cast<TextBox*>(&control)) {
    it.kind = Item::Kind::Text;
    cls = WC_EDITW;
    ex = WS_EX_CLIENTEDGE;
    style |= ES_AUTOHSCROLL | WS_TABSTOP |
             (text->alignment() == Align::Center  ? ES_CENTER
              : text->alignment() == Align::Right ? ES_RIGHT
                                                  : ES_LEFT);
  } else if (dynamic_cast<PushButton*>(&control)) {
    it.kind = Item::Kind::Button;
    cls = WC_BUTTONW;
    style |= BS_PUSHBUTTON | WS_TABSTOP;
  } else if (dynamic_cast<ProgressBar*>(&control)) {
    it.kind = Item::Kind::Progress;
    cls = PROGRESS_CLASSW;
    const Geometry& g = control.geometry();
    // A bar taller than it is wide fills upwards.
    if (g.h > g.w) style |= PBS_VERTICAL;
  } else if (dynamic_cast<Picture*>(&control)) {
    it.kind = Item::Kind::Picture;
    cls = kPictureClass;
  } else if (dynamic_cast<Timer*>(&control)) {
    it.kind = Item::Kind::Timer;
    it.id = kTimerBase + static_cast<int>(items_.size());
  } else if (auto* label = dynamic_cast<Label*>(&control)) {
    // Rich text is shown as plain lines (HtmlAsText) in a read-only multi-line edit box that Tab
    // reaches.
    if (label->richText()) {
      it.kind = Item::Kind::RichText;
      cls = WC_EDITW;
      ex = WS_EX_CLIENTEDGE;
      style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL | WS_TABSTOP;
    } else {
      it.kind = Item::Kind::Label;
      cls = kLabelClass;
    }
  } else {
    throw std::logic_error("no window for control " + control.name());
  }
  if (cls) {
    // Made at no size with the control's name as its text; the Sync below sets the real place,
    // caption and state.
    it.hwnd = CreateWindowExW(ex, cls, W(control.name()).c_str(), style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(it.id)), instance, this);
    if (!it.hwnd) throw std::runtime_error("cannot make the window of " + control.name());
    // byHwnd_ leads notifications, paint messages and subclass calls back from a window to its
    // item.
    byHwnd_[it.hwnd] = &it;
    // Text fields and lists are subclassed so that Field and List run the core's rules for them.
    if (it.kind == Item::Kind::Text)
      SetWindowSubclass(it.hwnd, FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
    if (it.kind == Item::Kind::List)
      SetWindowSubclass(it.hwnd, ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
    if (it.kind == Item::Kind::Tabs) {
      auto& tabs = static_cast<TabControl&>(control);
      for (int i = 0; i < tabs.count(); ++i) {
        // Every tab gets a hidden page window now, even a tab that is not shown; SyncTabs shows
        // only the chosen page.
        HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, kContainerClass,
                                    W(control.name() + "_page" + std::to_string(i)).c_str(),
                                    WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                    it.hwnd, nullptr, instance, this);
        it.pages.push_back(page);
      }
    }
    // TTF_SUBCLASS lets the tooltip see the mouse over the control itself. The tool is keyed by
    // parent and control window, the same pair SyncCommon uses to change its text.
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(it.hwnd);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Timers go in byId_ too, so WM_TIMER finds the timer its id belongs to.
  byId_[it.id] = &it;
  Item* raw = item.get();
  // The Item lives on the heap owned by items_, so raw stays valid after the unique_ptr is moved
  // into the map.
  items_.emplace(&control, std::move(item));
  Sync(*raw);
  // The control may outlive the window, so the callback holds only a weak pointer and checks that
  // the window is still set.
  std::weak_ptr<Win32Window*> weak = self_;
  control.observe([weak, raw] {
    if (auto self = weak.lock(); self && *self) (*self)->Sync(*raw);
  });
}

void Win32Window::Place(Item& item) {
  const Geometry& g = item.control->geometry();
  int x = g.x, y = g.y, w = g.w, h = g.h;
  // Controls on a page placed from the tab control's corner count from
  // above the page.
  if (auto* tabs = dynamic_cast<const TabControl*>(item.control->parent())) {
    // With placedFromCorner the geometry counts from the tab control's corner, so the page's
    // offset in design units is taken off. A page at 24 pixels down at scale 1 puts a control at y
    // = 30 at 6 on the page.
    const int page = item.control->parentPage();
    if (tabs->page(page).placedFromCorner) {
      auto it = items_.find(tabs);
      if (it != items_.end()) {
        RECT r;
        GetWindowRect(it->second->pages.at(static_cast<size_t>(page)), &r);
        MapWindowPoints(nullptr, it->second->hwnd, reinterpret_cast<POINT*>(&r), 2);
        x -= static_cast<int>(std::lround(r.left / scale_));
        y -= static_cast<int>(std::lround(r.top / scale_));
      }
    }
  }
  int pw = Px(w), ph = Px(h);
  if (item.kind == Item::Kind::Label) {
    HDC dc = GetDC(item.hwnd);
    HGDIOBJ old = SelectObject(dc, FontFor(item.control->font()));
    const std::wstring text = W(static_cast<Label*>(item.control)->caption());
    RECT calc{0, 0, w > 0 ? pw : 10000, 0};
    DrawTextW(dc, text.c_str(), -1, &calc, DT_CALCRECT | (w > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(item.hwnd, dc);
    // The caption's width on one line, compared below with the width of the label's place.
    SIZE one{};
    HDC dc2 = GetDC(item.hwnd);
    old = SelectObject(dc2, FontFor(item.control->font()));
    GetTextExtentPoint32W(dc2, text.c_str(), static_cast<int>(text.size()), &one);
    SelectObject(dc2, old);
    ReleaseDC(item.hwnd, dc2);
    // A label placed with a size wraps its words, unless its place holds one
    // line and the caption fits on it: it then reads on the same line as the
    // list or box beside it, as high as that.
    item.oneLine = w <= 0 || h <= 0 ||
                   (ph < 2 * (tm.tmHeight + tm.tmExternalLeading) && one.cx <= pw &&
                    text.find(L'\n') == std::wstring::npos);
    if (w <= 0) pw = calc.right;
    if (h <= 0) ph = calc.bottom;
    // For example, with text 14 pixels high, a place 13 pixels high holds one line (below 28). If
    // the caption fits, the label reads on one line and grows to a row, Px(21), to line up with a
    // list beside it.
    if (w > 0 && h > 0)
      ph = item.oneLine ? std::max(ph, Px(kRowHeight)) : std::max<int>(ph, calc.bottom);
  } else if ((item.kind == Item::Kind::Check || item.kind == Item::Kind::Option) &&
             (w <= 0 || h <= 0)) {
    // A check or option box without a size takes its text width plus 20 design pixels for the box,
    // and at least 17 design pixels of height.
    HDC dc = GetDC(item.hwnd);
    HGDIOBJ old = SelectObject(dc, FontFor(item.control->font()));
    const std::wstring text = TextOf(item.hwnd);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(item.hwnd, dc);
    if (w <= 0) pw = size.cx + Px(20);
    if (h <= 0) ph = std::max<int>(size.cy, Px(17));
  } else if (item.kind == Item::Kind::List) {
    // The list drops down below its place.
    ph = Px(h > 0 ? h : kRowHeight) + Px(240);
  }
  const RECT placed{Px(x), Px(y), pw, ph};
  // Nothing moves when the rectangle is unchanged, so Sync can call Place on every change without
  // redrawing.
  if (std::memcmp(&placed, &item.placed, sizeof(RECT)) == 0) return;
  item.placed = placed;
  MoveWindow(item.hwnd, placed.left, placed.top, pw, ph, TRUE);
  if (item.kind == Item::Kind::List) {
    // CB_SETITEMHEIGHT with -1 sets the height of the closed list's selection field: the row less
    // 6, at least 1. A 21-high list at scale 1 gets 15.
    const int inner = std::max(Px(h > 0 ? h : kRowHeight) - Px(6), 1);
    SendMessageW(item.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), inner);
  }
}

void Win32Window::SyncCommon(Item& item) {
  HWND h = item.hwnd;
  // The font is set again on each sync without a redraw (FALSE); the FontFor cache makes this
  // cheap.
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(item.control->font())), FALSE);
  Place(item);
  // The style bit is compared as well, because IsWindowVisible is false for a control on a hidden
  // page even when its own bit is set. SW_SHOWNA shows it without taking activation.
  const bool visible = item.control->visible();
  if ((IsWindowVisible(h) != FALSE) != visible ||
      ((GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0) != visible)
    ShowWindow(h, visible ? SW_SHOWNA : SW_HIDE);
  // Enabling comes from the state's ShownEnabled rather than the control's own flag alone.
  const bool enabled = state_->ShownEnabled(*item.control);
  if ((IsWindowEnabled(h) != FALSE) != enabled) EnableWindow(h, enabled);
  const std::wstring tip = W(item.control->tooltip());
  // The tooltip is told only when the text changes. item.tip keeps the string whose pointer is
  // passed.
  if (tip != item.tip) {
    item.tip = tip;
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent(h);
    tool.uId = reinterpret_cast<UINT_PTR>(h);
    tool.lpszText = const_cast<wchar_t*>(item.tip.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Win32Window::Sync(Item& item) {
  // Done lowers syncing_ again on every return and on an exception, so notifications caused by
  // this sync are ignored and the count stays balanced.
  ++syncing_;
  struct Done {
    int& n;
    ~Done() { --n; }
  } done{syncing_};
  Control& c = *item.control;
  switch (item.kind) {
    case Item::Kind::Menu:
      // The menu bar is small: it is made again whenever an item changes.
      if (fileMenu_) BuildMenu();
      return;
    case Item::Kind::Timer:
      SyncTimer(item);
      return;
    case Item::Kind::Label: {
      auto& label = static_cast<Label&>(c);
      // The caption is compared with what was last shown, not read back from the window.
      if (label.caption() != item.text) {
        item.text = label.caption();
        SetWindowTextW(item.hwnd, W(item.text).c_str());
      }
      SyncCommon(item);
      // Painted now: the core may be holding the window while it says this.
      InvalidateRect(item.hwnd, nullptr, TRUE);
      if (IsWindowVisible(item.hwnd)) UpdateWindow(item.hwnd);
      return;
    }
    case Item::Kind::RichText: {
      auto& label = static_cast<Label&>(c);
      if (label.caption() != item.text) {
        item.text = label.caption();
        // HtmlAsText breaks lines with '\n'; a multi-line edit box needs "\r\n", so each '\n' gets
        // a '\r' before it.
        std::string text = HtmlAsText(item.text), crlf;
        for (char ch : text) {
          if (ch == '\n') crlf += '\r';
          crlf += ch;
        }
        SetWindowTextW(item.hwnd, W(crlf).c_str());
      }
      SyncCommon(item);
      return;
    }
    case Item::Kind::Frame:
      if (static_cast<Frame&>(c).caption() != item.text) {
        item.text = static_cast<Frame&>(c).caption();
        SetWindowTextW(item.hwnd, W(item.text).c_str());
      }
      SyncCommon(item);
      InvalidateRect(item.hwnd, nullptr, TRUE);
      return;
    case Item::Kind::Tabs:
      SyncCommon(item);
      SyncTabs(item);
      return;
    case Item::Kind::List:
      SyncCommon(item);
      SyncList(item);
      return;
    case Item::Kind::Check: {
      auto& box = static_cast<CheckBox&>(c);
      if (box.caption() != item.text) {
        item.text = box.caption();
        SetWindowTextW(item.hwnd, W(item.text).c_str());
      }
      SendMessageW(item.hwnd, BM_SETCHECK, box.value() ? BST_CHECKED : BST_UNCHECKED, 0);
      SyncCommon(item);
      return;
    }
    case Item::Kind::Option: {
      auto& option = static_cast<OptionButton&>(c);
      if (option.caption() != item.text) {
        item.text = option.caption();
        SetWindowTextW(item.hwnd, W(item.text).c_str());
      }
      SendMessageW(item.hwnd, BM_SETCHECK, option.value() ? BST_CHECKED : BST_UNCHECKED, 0);
      SyncCommon(item);
      return;
    }
    case Item::Kind::Text: {
      auto& box = static_cast<TextBox&>(c);
      const std::wstring text = W(box.text());
      // The text is compared with what the edit box holds now, since the user types into it;
      // setting equal text would move the caret.
      if (TextOf(item.hwnd) != text) SetWindowTextW(item.hwnd, text.c_str());
      // A locked text box becomes read-only here; Field also drops its typed keys and pastes.
      SendMessageW(item.hwnd, EM_SETREADONLY, box.locked(), 0);
      SyncCommon(item);
      InvalidateRect(item.hwnd, nullptr, TRUE);
      return;
    }
    case Item::Kind::Button:
      if (static_cast<PushButton&>(c).caption() != item.text) {
        item.text = static_cast<PushButton&>(c).caption();
        SetWindowTextW(item.hwnd, W(item.text).c_str());
      }
      SyncCommon(item);
      return;
    case Item::Kind::Progress: {
      auto& bar = static_cast<ProgressBar&>(c);
      // The bar always runs 0 to 1000 and the value is mapped onto it: min 0, max 50 and value 20
      // give 400. A span of zero or less shows 0.
      SendMessageW(item.hwnd, PBM_SETRANGE32, 0, 1000);
      const double span = bar.max() - bar.min();
      const int pos =
          span > 0 ? static_cast<int>(std::lround((bar.value() - bar.min()) / span * 1000)) : 0;
      SendMessageW(item.hwnd, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
      SyncCommon(item);
      if (IsWindowVisible(item.hwnd)) UpdateWindow(item.hwnd);
      return;
    }
    case Item::Kind::Picture:
      SyncCommon(item);
      InvalidateRect(item.hwnd, nullptr, TRUE);
      return;
  }
}

void Win32Window::SyncTabs(Item& item) {
  auto& tabs = static_cast<TabControl&>(*item.control);
  // Only visible pages get a tab, so tab positions and page numbers differ: with pages 0 and 2
  // visible, tab 1 is page 2, which shownPages records.
  std::vector<int> shown;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.page(i).visible) shown.push_back(i);
  std::string captions;
  for (int i : shown) captions += tabs.page(i).caption + '\n';
  // The tabs are rebuilt only when the shown pages or their captions change; the captions joined
  // by '\n' are kept in item.text to compare.
  if (shown != item.shownPages || captions != item.text) {
    item.shownPages = shown;
    item.text = captions;
    SendMessageW(item.hwnd, TCM_DELETEALLITEMS, 0, 0);
    for (size_t t = 0; t < shown.size(); ++t) {
      std::wstring caption = W(tabs.page(shown[t]).caption);
      TCITEMW tab{};
      tab.mask = TCIF_TEXT;
      tab.pszText = caption.data();
      SendMessageW(item.hwnd, TCM_INSERTITEMW, t, reinterpret_cast<LPARAM>(&tab));
    }
    if (tabs.tabSide() == TabSide::East) {
      // Tabs along the east side as wide as their widest upright caption.
      HDC dc = GetDC(item.hwnd);
      HGDIOBJ old = SelectObject(dc, FontFor(tabs.font()));
      int widest = 0;
      for (int i : shown) {
        const std::wstring caption = W(tabs.page(i).caption);
        SIZE size{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        widest = std::max<int>(widest, size.cx);
      }
      SelectObject(dc, old);
      ReleaseDC(item.hwnd, dc);
      // One column of tabs, each as long as a line of text and as wide as
      // the widest upright caption.
      TEXTMETRICW tm;
      HDC dc2 = GetDC(item.hwnd);
      HGDIOBJ old2 = SelectObject(dc2, FontFor(tabs.font()));
      GetTextMetricsW(dc2, &tm);
      SelectObject(dc2, old2);
      ReleaseDC(item.hwnd, dc2);
      // Each tab is a line of text plus 16 design pixels one way and the widest caption plus 16
      // the other.
      SendMessageW(item.hwnd, TCM_SETITEMSIZE, 0,
                   MAKELPARAM(tm.tmHeight + Px(16), widest + Px(16)));
    }
  }
  RECT r;
  GetClientRect(item.hwnd, &r);
  // TCM_ADJUSTRECT with FALSE turns the client rectangle into the display area below the tabs,
  // where every page window is put.
  SendMessageW(item.hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  const int tab = tabs.tab();
  const auto at = std::find(shown.begin(), shown.end(), tab);
  // The selected tab changes only when the chosen page has a tab; a chosen page that is hidden
  // leaves the selection as it was.
  if (at != shown.end()) {
    const int index = static_cast<int>(at - shown.begin());
    if (SendMessageW(item.hwnd, TCM_GETCURSEL, 0, 0) != index)
      SendMessageW(item.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  for (int i = 0; i < static_cast<int>(item.pages.size()); ++i) {
    HWND page = item.pages[static_cast<size_t>(i)];
    RECT old;
    GetWindowRect(page, &old);
    MapWindowPoints(nullptr, item.hwnd, reinterpret_cast<POINT*>(&old), 2);
    MoveWindow(page, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (old.left != r.left || old.top != r.top)
      // The page moved: controls placed from the corner move with it.
      for (auto& [control, child] : items_)
        if (control->parent() == &tabs && control->parentPage() == i && child->hwnd) Place(*child);
    // Only the chosen page, when visible, is shown; its controls are built just before, so they
    // appear already synced.
    const bool show = i == tab && tabs.page(i).visible;
    if (show) BuildPage(tabs, i);
    if ((IsWindowVisible(page) != FALSE) != show) ShowWindow(page, show ? SW_SHOWNA : SW_HIDE);
  }
}

void Win32Window::SyncList(Item& item) {
  auto& list = static_cast<ListBox&>(*item.control);
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(list.count()));
  // Only the labels are compared, so a change in a row's other data does not reset the list.
  for (const auto& row : list.rows()) rows.push_back(row.label);
  if (rows != item.rows) {
    item.rows = std::move(rows);
    // Redraw is off while the rows are replaced, so the list is drawn once rather than once per
    // row.
    SendMessageW(item.hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(item.hwnd, CB_RESETCONTENT, 0, 0);
    for (const auto& row : item.rows)
      SendMessageW(item.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(row).c_str()));
    SendMessageW(item.hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(item.hwnd, nullptr, TRUE);
  }
  // The selection is set only when it differs; a listIndex of -1 becomes CB_SETCURSEL's "no
  // selection".
  if (SendMessageW(item.hwnd, CB_GETCURSEL, 0, 0) != list.listIndex())
    SendMessageW(item.hwnd, CB_SETCURSEL, static_cast<WPARAM>(list.listIndex()), 0);
  // A locked list is out of the Tab order and is drawn as a read-only box.
  const LONG style = GetWindowLongW(item.hwnd, GWL_STYLE);
  // WS_TABSTOP is also what TakesFocusOnClick checks, so a locked list is passed over by Tab and
  // by clicks alike.
  const LONG wanted = list.locked() ? style & ~WS_TABSTOP : style | WS_TABSTOP;
  if (wanted != style) SetWindowLongW(item.hwnd, GWL_STYLE, wanted);
  if (list.locked()) {
    // A drop-down that is open is asked to close, and the list is repainted through List's locked
    // painting.
    SendMessageW(item.hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    InvalidateRect(item.hwnd, nullptr, TRUE);
  } else if (wanted != style) {
    InvalidateRect(item.hwnd, nullptr, TRUE);
  }
}

void Win32Window::SyncTimer(Item& item) {
  auto& timer = static_cast<Timer&>(*item.control);
  // An interval of 0 counts as off. SetTimer with the same id replaces a running timer, so a new
  // interval takes effect at once.
  const bool on = timer.enabled() && timer.interval() > 0;
  if (on)
    SetTimer(hwnd_, static_cast<UINT_PTR>(item.id), static_cast<UINT>(timer.interval()), nullptr);
  else if (item.timerOn)
    KillTimer(hwnd_, static_cast<UINT_PTR>(item.id));
  // Remembered so that KillTimer is called only for a timer that was started.
  item.timerOn = on;
}

void Win32Window::BuildMenu() {
  // The whole menu bar and accelerator table are made again each time, from menuItems_ in their
  // build order.
  HMENU bar = CreateMenu();
  std::vector<ACCEL> accels{{FVIRTKEY, VK_F1, kHelpCommand}};
  HMENU file = nullptr;
  // A top-level item becomes a popup grayed as the state shows it. Every item below the top level
  // is appended to the first popup, file; items before any popup, and hidden ones, are left out.
  for (size_t i = 0; i < menuItems_.size(); ++i) {
    MenuItem& m = *menuItems_[i];
    const int command = kMenuBase + static_cast<int>(i);
    if (!m.parent()) {
      HMENU popup = CreatePopupMenu();
      if (!file) file = popup;
      AppendMenuW(bar, MF_POPUP | (state_->ShownEnabled(m) ? 0 : MF_GRAYED),
                  reinterpret_cast<UINT_PTR>(popup), W(m.caption()).c_str());
      continue;
    }
    if (!file || !m.visible()) continue;
    if (&m == &form_.MenuFileExit) {
      // The recent files stand above Exit, with a separator of their own.
      const auto& recent = state_->recentFiles().files();
      // The recent files take commands from RecentCommand, which FromControl maps back by their
      // offset from kRecentBase.
      for (size_t r = 0; r < recent.size(); ++r)
        AppendMenuW(file, MF_STRING, static_cast<UINT_PTR>(RecentCommand(r)),
                    W(state_->recentFiles().Caption(r)).c_str());
      if (!recent.empty()) AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    }
    // A separator item, or one with an empty caption, shows as a separator line and gets no
    // command.
    if (m.separator() || m.caption().empty()) {
      AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = m.caption();
    // Text after a tab is drawn right-aligned in the menu, as the shortcut's name.
    if (!m.shortcut().empty()) text += "\t" + m.shortcut();
    AppendMenuW(file, MF_STRING | (state_->ShownEnabled(m) ? 0 : MF_GRAYED),
                static_cast<UINT_PTR>(command), W(text).c_str());
    ACCEL accel;
    // An accelerator is made only for an item enabled in itself and whose shortcut AccelOf can
    // read; F1 is always in the table, for Help.
    if (m.enabled() && AccelOf(m.shortcut(), static_cast<WORD>(command), accel))
      accels.push_back(accel);
  }
  // The new bar is set before the old one is destroyed, so the window always has a menu.
  HMENU old = GetMenu(hwnd_);
  SetMenu(hwnd_, bar);
  if (old) DestroyMenu(old);
  menuBar_ = bar;
  fileMenu_ = file;
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  accelerators_ = CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size()));
  DrawMenuBar(hwnd_);
}

void Win32Window::SyncBusy() {
  // Only controls whose enabling busy changes, and that have a window, are synced. The menu is
  // rebuilt for its grayed items.
  for (auto& [control, item] : items_)
    if (WindowState::BusyDisables(*control) && item->hwnd) Sync(*item);
  BuildMenu();
}

void Win32Window::ShowBusy(bool busy) {
  SyncBusy();
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(busy ? IDC_WAIT : IDC_ARROW)));
  // The handler keeps the message loop waiting: paint the busy look now.
  if (busy) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32Window::SyncTitle() {
  const std::wstring title = W(state_->Title());
  if (TextOf(hwnd_) != title) SetWindowTextW(hwnd_, title.c_str());
}

void Win32Window::Layout() {
  if (layingOut_) return;  // showing or hiding a scroll bar sizes the window's inside again
  layingOut_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{layingOut_};
  // The room without scroll bars decides whether the form scrolls.
  ShowScrollBar(hwnd_, SB_BOTH, FALSE);
  // The client area is read with no scroll bars shown, so the full room decides whether they are
  // needed.
  RECT client;
  GetClientRect(hwnd_, &client);
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT bar;
  GetWindowRect(status_, &bar);
  const int barHeight = bar.bottom - bar.top;
  const int formW = Px(form_.window.w);
  const int formH = Px(form_.window.h) - GetSystemMetrics(SM_CYMENU);
  int viewW = client.right, viewH = client.bottom - barHeight;
  // A window smaller than the form scrolls it, so that every control can
  // be reached; a scroll bar takes room from the other direction.
  const bool horizontal = viewW < formW;
  // A horizontal bar takes SM_CYHSCROLL off the height, which can make a form that fitted need a
  // vertical bar too.
  const bool vertical =
      viewH < formH || (horizontal && viewH - GetSystemMetrics(SM_CYHSCROLL) < formH);
  scrolls_ = horizontal || vertical;
  if (vertical) viewW -= GetSystemMetrics(SM_CXVSCROLL);
  // The vertical bar's width can leave too little room across, so the second test is on the
  // narrowed width. With a form 500 wide, a 510-wide view and a 17-pixel bar, 493 < 500 adds the
  // horizontal bar.
  if (horizontal || viewW < formW) viewH -= GetSystemMetrics(SM_CYHSCROLL);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The range is the form's size and the page is the view, and the position is clamped so the form
  // never scrolls past its end: a form 600 wide in a 500-wide view scrolls 0 to 100.
  si.nMax = formW - 1;
  si.nPage = static_cast<UINT>(std::max(viewW, 0));
  scrolled_.x = std::clamp<int>(scrolled_.x, 0, std::max(formW - viewW, 0));
  si.nPos = scrolled_.x;
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
  si.nMax = formH - 1;
  si.nPage = static_cast<UINT>(std::max(viewH, 0));
  scrolled_.y = std::clamp<int>(scrolled_.y, 0, std::max(formH - viewH, 0));
  si.nPos = scrolled_.y;
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
  ShowScrollBar(hwnd_, SB_HORZ, viewW < formW);
  ShowScrollBar(hwnd_, SB_VERT, viewH < formH);
  SendMessageW(status_, WM_SIZE, 0, 0);
  // The form window is moved by minus the scroll offset, so scrolling moves every control at once.
  MoveWindow(formWindow_, -scrolled_.x, -scrolled_.y, formW, formH, TRUE);
}

void Win32Window::Scroll(int bar, WPARAM wParam) {
  // Line steps are 16 design pixels and pages are one view. Other codes keep the position, and
  // Layout clamps whatever results, so a page up near the top stops at 0.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd_, bar, &si);
  int pos = si.nPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      pos -= Px(16);
      break;
    case SB_LINEDOWN:
      pos += Px(16);
      break;
    case SB_PAGEUP:
      pos -= static_cast<int>(si.nPage);
      break;
    case SB_PAGEDOWN:
      pos += static_cast<int>(si.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = si.nTrackPos;
      break;
  }
  (bar == SB_HORZ ? scrolled_.x : scrolled_.y) = pos;
  Layout();
}

void Win32Window::SetScale(double scale) {
  if (scale == scale_) return;
  // All fonts are freed and the cache is emptied, so FontFor makes them again at the new size.
  scale_ = scale;
  for (auto& [key, font] : fonts_) DeleteObject(font);
  fonts_.clear();
  ++syncing_;
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor({})), FALSE);
  // Every built control's remembered state is reset, so Sync sends text, rows and placement again
  // at the new scale.
  for (Control* c : form_.AllControls()) {
    auto it = items_.find(c);
    if (it != items_.end() && it->second->hwnd) {
      Item& item = *it->second;
      item.text.assign(1, '\x01');  // shown again whatever it was
      item.rows.clear();
      item.font = nullptr;
      item.placed = RECT{-1, -1, -1, -1};
      Sync(item);
    }
  }
  --syncing_;
}

HWND Win32Window::Handle(const Control& control) {
  // Asking for a handle builds the control's page if needed. Menu items and timers have no window
  // and give null.
  Ensure(control);
  auto it = items_.find(&control);
  return it == items_.end() ? nullptr : it->second->hwnd;
}

HWND Win32Window::Handle(const std::string& name, int index) {
  Control* c = form_.FindControl(name, index);
  return c ? Handle(*c) : nullptr;
}

HWND Win32Window::Page(const TabControl& tabs, int page) {
  Ensure(tabs);
  auto it = items_.find(&tabs);
  // Null for a page number the tab control has no window for.
  if (it == items_.end() || page < 0 || page >= static_cast<int>(it->second->pages.size()))
    return nullptr;
  return it->second->pages[static_cast<size_t>(page)];
}

// 0 when the item is not in menuItems_.
int Win32Window::CommandOf(const MenuItem& item) const {
  for (size_t i = 0; i < menuItems_.size(); ++i)
    if (menuItems_[i] == &item) return kMenuBase + static_cast<int>(i);
  return 0;
}

void Win32Window::DropFiles(HDROP drop) {
  // 0xFFFFFFFF asks for the count. Only the first dropped file is used; its length is asked for
  // first, then it is read.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::wstring path;
  if (count > 0) {
    path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
  }
  DragFinish(drop);
  // The file opens only when the state accepts mouse input now; DragFinish has already freed the
  // drop either way.
  if (!path.empty() && state_->Accepts(UserInput::Mouse)) state_->OpenFile(Utf8FromWide(path));
}

Win32Window::Item* Win32Window::FocusedField() {
  auto it = byHwnd_.find(GetFocus());
  // Only a text field counts; with the focus elsewhere PreTranslate runs no leave check.
  if (it == byHwnd_.end() || it->second->kind != Item::Kind::Text) return nullptr;
  return it->second;
}

bool Win32Window::TakesFocusOnClick(HWND hwnd) const {
  // Only the form's controls that Tab reaches take the focus when pressed:
  // labels, frames, pages and pictures do not, nor does a locked list.
  auto it = byHwnd_.find(hwnd);
  if (it == byHwnd_.end()) return false;
  switch (it->second->kind) {
    case Item::Kind::Text:
    case Item::Kind::RichText:
    case Item::Kind::List:
    case Item::Kind::Check:
    case Item::Kind::Option:
    case Item::Kind::Button:
    case Item::Kind::Tabs:
      break;
    default:
      return false;
  }
  // Enabled and in the Tab order: SyncList removes WS_TABSTOP from a locked list, which rules it
  // out here.
  return IsWindowEnabled(hwnd) && (GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

bool Win32Window::PreTranslate(MSG& msg) {
  // Messages for other top-level windows, such as a message box, are left to the normal dispatch.
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, &msg)) return true;
  // Tab and a press on another control would take the focus from a text
  // field: the field's leave check runs first, while the field still has
  // the focus, and the key or the press is dropped when the check keeps it
  // there (so a button pressed then does not run its command). Menu
  // shortcuts (above) leave the focus where it is.
  if (Item* field = FocusedField()) {
    auto& box = static_cast<TextBox&>(*field->control);
    const bool tab = msg.message == WM_KEYDOWN && msg.wParam == VK_TAB;
    const bool press = (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                        msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN) &&
                       msg.hwnd != field->hwnd && TakesFocusOnClick(msg.hwnd);
    // A failed leave check eats the Tab or the press, so the focus stays in the field and the
    // control pressed never gets the click.
    if ((tab || press) && !state_->fields().Leaving(box, true)) return true;
    if (tab) {
      // IsDialogMessageW moves the focus for the Tab, which starts the field's WM_KILLFOCUS path.
      const bool taken = IsDialogMessageW(hwnd_, &msg) != FALSE;
      // When the focus went, the field's focus-lost step takes the passed
      // check as done; when it stayed, the check is over now.
      if (GetFocus() == field->hwnd) state_->fields().LeaveDone(box);
      return taken;
    }
  }
  // Tab, arrow and Enter navigation among the form's controls, as in a dialog.
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

int Win32Window::Run() {
  MSG msg;
  // GetMessageW gives 0 on WM_QUIT, which WM_DESTROY posts, and -1 on an error; either ends the
  // loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// ---- Messages

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter arrives with WM_NCCREATE. Messages sent before it, or while
  // CreateWindowExW has not yet returned and hwnd_ is still null, get default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->hwnd_) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(hwnd, message, wParam, lParam);
}

LRESULT Win32Window::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Menu commands and the status bar's notifications reach the main window, so FromControl sees
  // them first.
  if (FromControl(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, wParam);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The window cannot be dragged smaller than 240 by 180 design pixels; the form scrolls
      // inside it instead.
      info->ptMinTrackSize = {Px(240), Px(180)};
      return 0;
    }
    case WM_DPICHANGED: {
      // The new DPI is in HIWORD of wParam. Fonts and controls are scaled first, then the window
      // takes the rectangle Windows suggests.
      SetScale(HIWORD(wParam) / 96.0);
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_SETCURSOR:
      // While busy, the whole window shows the wait cursor; TRUE stops further cursor setting.
      if (state_->Busy()) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        return TRUE;
      }
      break;
    case WM_TIMER: {
      // Only an id that belongs to a timer item is passed on; any other timer is ignored.
      auto it = byId_.find(static_cast<int>(wParam));
      if (it != byId_.end() && it->second->kind == Item::Kind::Timer)
        state_->Tick(static_cast<Timer&>(*it->second->control));
      return 0;
    }
    case WM_DROPFILES:
      DropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kFocusLost: {
      // Posted, so the field may be gone by now. A true FocusLost means the check failed and the
      // field takes the focus back.
      auto it = byHwnd_.find(reinterpret_cast<HWND>(wParam));
      if (it != byHwnd_.end() && IsWindow(it->first) &&
          state_->fields().FocusLost(static_cast<TextBox&>(*it->second->control), lParam != 0))
        SetFocus(it->first);
      return 0;
    }
    case WM_CLOSE: {
      // Nothing happens while the state refuses a close.
      if (!state_->Accepts(UserInput::Close)) return 0;
      WINDOWPLACEMENT place{sizeof(place), 0, 0, {}, {}, {}};
      GetWindowPlacement(hwnd, &place);
      // The normal (restored) top-left is passed even when minimized or maximized, with the
      // minimized flag; the window goes only when the state agrees.
      if (state_->Close(place.rcNormalPosition.left, place.rcNormalPosition.top,
                        IsIconic(hwnd) != FALSE))
        DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY:
      // hwnd_ null marks the window as gone: WindowProc, FieldProc and ListProc stop using the
      // object, and the quit message ends Run.
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32Window::FromControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Shared by the main window and the containers, because WM_COMMAND and WM_NOTIFY go to a
  // control's parent: the form window, a frame or a page.
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // Menu commands and accelerators come with lParam 0; every one is taken as handled, known or
      // not.
      if (!lParam) {  // a menu item or an accelerator
        if (id == kHelpCommand) {
          state_->HelpKey();
        } else if (id >= kRecentBase && id < kRecentBase + 100) {
          const auto& files = state_->recentFiles().files();
          const size_t i = static_cast<size_t>(id - kRecentBase);
          if (i < files.size() && state_->Accepts(UserInput::Mouse)) {
            const std::string path = files[i];
            state_->OpenFile(path);
          }
        } else if (id >= kMenuBase && id < kMenuBase + static_cast<int>(menuItems_.size())) {
          state_->Click(*menuItems_[static_cast<size_t>(id - kMenuBase)]);
        }
        return true;
      }
      auto it = byHwnd_.find(reinterpret_cast<HWND>(lParam));
      // A notification raised by the window's own SetWindowText, BM_SETCHECK or CB_SETCURSEL
      // during a sync is swallowed.
      if (it == byHwnd_.end() || syncing_) return true;
      Item& item = *it->second;
      const bool clicked = code == BN_CLICKED;
      if (item.kind == Item::Kind::Button && clicked) {
        state_->Click(static_cast<PushButton&>(*item.control));
      } else if (item.kind == Item::Kind::Check && clicked) {
        auto& box = static_cast<CheckBox&>(*item.control);
        // BS_CHECKBOX does not toggle itself, so the state is asked for the opposite of the
        // control's value and the Sync below shows what it decided.
        state_->Check(box, box.value() == 0);
      } else if (item.kind == Item::Kind::Option && clicked) {
        // BS_RADIOBUTTON does not check itself either; the core's Select decides which option is
        // on.
        state_->Select(static_cast<OptionButton&>(*item.control));
      } else if (item.kind == Item::Kind::List && code == CBN_SELCHANGE) {
        auto& list = static_cast<ListBox&>(*item.control);
        // CB_GETCURSEL gives -1 when no row is chosen, which is not passed on.
        const int row = static_cast<int>(SendMessageW(item.hwnd, CB_GETCURSEL, 0, 0));
        // A locked list shows its selection only.
        if (!list.locked() && row >= 0) state_->Choose(list, row);
      } else if (item.kind == Item::Kind::Text && code == EN_CHANGE) {
        auto& box = static_cast<TextBox&>(*item.control);
        // Passed on only when it differs from the control's text, so a change the core already
        // holds makes no second call.
        const std::string text = Utf8FromWide(TextOf(item.hwnd));
        if (text != box.text()) state_->fields().Typed(box, text);
      } else {
        return true;  // a notification the window does not act on
      }
      // Whatever the core made of it is what the control shows.
      Sync(item);
      return true;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      auto it = byHwnd_.find(header->hwndFrom);
      if (it == byHwnd_.end()) return false;
      Item& item = *it->second;
      // The tab position is turned back into a page number through shownPages before the state is
      // told.
      if (item.kind == Item::Kind::Tabs && header->code == TCN_SELCHANGE && !syncing_) {
        auto& tabs = static_cast<TabControl&>(*item.control);
        const int sel = static_cast<int>(SendMessageW(item.hwnd, TCM_GETCURSEL, 0, 0));
        if (sel >= 0 && sel < static_cast<int>(item.shownPages.size()))
          state_->ShowTab(tabs, item.shownPages[static_cast<size_t>(sel)]);
        // Synced at once, so that the page shown is the one the core chose, which may differ from
        // the tab clicked.
        Sync(item);
        result = 0;
        return true;
      }
      return false;
    }
    case WM_DRAWITEM: {
      // The captions of tabs along the east side, drawn upright.
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      auto it = byHwnd_.find(draw->hwndItem);
      if (it == byHwnd_.end() || it->second->kind != Item::Kind::Tabs) return false;
      Item& item = *it->second;
      const size_t tab = draw->itemID;
      // A tab beyond the shown pages is taken as drawn, with nothing painted.
      if (tab >= item.shownPages.size()) return true;
      auto& tabs = static_cast<TabControl&>(*item.control);
      const std::wstring caption = W(tabs.page(item.shownPages[tab]).caption);
      RECT r = draw->rcItem;
      SetBkMode(draw->hDC, TRANSPARENT);
      SetTextColor(draw->hDC,
                   GetSysColor(IsWindowEnabled(item.hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      HGDIOBJ old = SelectObject(draw->hDC, FontFor(tabs.font()));
      DrawTextW(draw->hDC, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(draw->hDC, old);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      auto it = byHwnd_.find(reinterpret_cast<HWND>(lParam));
      if (it == byHwnd_.end()) return false;
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The default back is the button face: the system-colour flag with COLOR_BTNFACE.
      uint32_t back = 0x80000000u | COLOR_BTNFACE;
      Control* c = it->second->control;
      if (auto* box = dynamic_cast<TextBox*>(c)) {
        back = box->backColor();
        SetTextColor(dc, ColorOf(box->foreColor()));
      } else if (it->second->kind == Item::Kind::RichText) {
        // Rich text reads on white.
        back = 0xFFFFFF;
      } else if (auto* list = dynamic_cast<ListBox*>(c); list && list->locked()) {
        back = list->backColor();
      }
      SetBkColor(dc, ColorOf(back));
      // One brush per colour value, made on first use and freed by the destructor; returning it
      // tells the control what to erase with.
      HBRUSH& brush = brushes_[back];
      if (!brush) brush = CreateSolidBrush(ColorOf(back));
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
  }
  return false;
}

LRESULT CALLBACK Win32Window::ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Frames, pages and the form window pass their children's notifications to FromControl, as the
  // main window does.
  if (self && self->hwnd_) {
    LRESULT result = 0;
    if (self->FromControl(message, wParam, lParam, result)) return result;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A frame with a caption is drawn as a group box: an etched border with
    // the caption in a gap at its top.
    std::wstring caption = TextOf(hwnd);
    // A default iterator stands in when there is no window object; it is only compared after self
    // has been checked.
    auto it = self ? self->byHwnd_.find(hwnd) : decltype(self->byHwnd_)::iterator{};
    if (self && it != self->byHwnd_.end() && it->second->kind == Item::Kind::Frame) {
      const bool titled = !caption.empty();
      const bool onPage = dynamic_cast<TabControl*>(it->second->control->parent()) != nullptr;
      // A frame with no caption on a tab page draws no border.
      if (titled || !onPage) {
        RECT r;
        GetClientRect(hwnd, &r);
        HGDIOBJ old = SelectObject(dc, self->FontFor(it->second->control->font()));
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        RECT border = r;
        // The border starts half a text height down, so the caption sits across its top line.
        border.top += titled ? tm.tmHeight / 2 : 0;
        DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
        if (titled) {
          // The caption's size is measured from 8 design pixels in. It is widened by 2 pixels each
          // side and filled with the face colour to cut a gap in the border, then drawn 2 pixels
          // in from the gap's left edge.
          RECT text{self->Px(8), 0, r.right - self->Px(8), tm.tmHeight};
          DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
          text.left -= 2;
          text.right += 2;
          FillRect(dc, &text, GetSysColorBrush(COLOR_BTNFACE));
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
          text.left += 2;
          DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE);
        }
        SelectObject(dc, old);
      }
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Mouse messages pass through a label to the window beneath it, so a label never takes a click
  // or the focus.
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  // Erasing is skipped: painting fills the whole label, which avoids flicker.
  if (message == WM_ERASEBKGND) return TRUE;
  if (message == WM_PAINT && self) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto it = self->byHwnd_.find(hwnd);
    if (it != self->byHwnd_.end()) {
      auto& label = static_cast<Label&>(*it->second->control);
      RECT r;
      GetClientRect(hwnd, &r);
      // A label without a back colour of its own shows its container's.
      const COLORREF back =
          label.hasBackColor() ? ColorOf(label.backColor()) : GetSysColor(COLOR_BTNFACE);
      // A brush is made and freed on each paint, not taken from brushes_.
      HBRUSH brush = CreateSolidBrush(back);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      HGDIOBJ old = SelectObject(dc, self->FontFor(label.font()));
      // DT_NOPREFIX shows '&' as it is rather than as an underline.
      UINT format = DT_NOPREFIX | (label.alignment() == Align::Center  ? DT_CENTER
                                   : label.alignment() == Align::Right ? DT_RIGHT
                                                                       : DT_LEFT);
      // The line choice made by Place: one line centred vertically, or words wrapped from the top.
      format |= it->second->oneLine ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
      const std::wstring text = W(label.caption());
      DrawTextW(dc, text.c_str(), -1, &r, format);
      SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_ERASEBKGND) return TRUE;
  if (message == WM_PAINT && self) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    auto it = self->byHwnd_.find(hwnd);
    if (it != self->byHwnd_.end()) {
      auto& picture = static_cast<Picture&>(*it->second->control);
      // A picture with no resource named is looked up by its control's name.
      DrawPicture(dc, r, picture.resource().empty() ? picture.name() : picture.resource());
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Text fields: the core's input rules

LRESULT CALLBACK Win32Window::FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Window*>(data);
  auto it = self->byHwnd_.find(hwnd);
  // Windows not in byHwnd_, or messages after the main window is gone, get the edit box's own
  // handling.
  if (it == self->byHwnd_.end() || !self->hwnd_)
    return DefSubclassProc(hwnd, message, wParam, lParam);
  return self->Field(*it->second, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Window*>(data);
  auto it = self->byHwnd_.find(hwnd);
  if (it == self->byHwnd_.end() || !self->hwnd_)
    return DefSubclassProc(hwnd, message, wParam, lParam);
  return self->List(*it->second, hwnd, message, wParam, lParam);
}

LRESULT Win32Window::List(Item& item, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& list = static_cast<ListBox&>(*item.control);
  // An unlocked list behaves as an ordinary drop-down list.
  if (!list.locked()) return DefSubclassProc(hwnd, message, wParam, lParam);
  // A locked list shows its selection and nothing else: it does not drop
  // down, takes no keys and no focus from the mouse, and the wheel goes on
  // to the form.
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintLockedList(item, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintLockedList(item, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    // Clicks and keys are eaten, so a locked list's selection cannot change and it takes no focus
    // from the mouse.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    // A CB_SHOWDROPDOWN sent to a locked list is refused as well.
    case CB_SHOWDROPDOWN:
      return 0;
    case WM_MOUSEWHEEL:
      // DefWindowProcW passes the wheel up to the parent, instead of letting the list change its
      // row.
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Win32Window::PaintLockedList(Item& item, HDC dc) {
  // Drawn as a read-only text box: a sunken border round the list's back
  // colour, and the chosen row's text, with no drop-down button.
  auto& list = static_cast<ListBox&>(*item.control);
  RECT r;
  GetClientRect(item.hwnd, &r);
  // The list's own back colour fills the whole area; a brush is made and freed on each paint.
  HBRUSH brush = CreateSolidBrush(ColorOf(list.backColor()));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  RECT text = r;
  // The text stands inset by the edge width plus 3 design pixels, and ends in an ellipsis when too
  // long.
  InflateRect(&text, -(GetSystemMetrics(SM_CXEDGE) + Px(3)), -GetSystemMetrics(SM_CYEDGE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(item.hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, FontFor(list.font()));
  const std::wstring shown = W(list.text());
  DrawTextW(dc, shown.c_str(), -1, &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

void Win32Window::PasteByRule(Item& item, const std::wstring& text) {
  auto& box = static_cast<TextBox&>(*item.control);
  // The selection is replaced by the paste, so its length goes to the rule together with the
  // field's whole length.
  DWORD start = 0, end = 0;
  SendMessageW(item.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  const long length = GetWindowTextLengthW(item.hwnd);
  // The rule returns the part of the text that may go in; an empty result inserts nothing.
  const std::string kept =
      state_->fields().Inserted(box, Utf8FromWide(text), length, static_cast<long>(end - start));
  if (kept.empty()) return;
  // TRUE lets the paste be undone with the edit box's own undo.
  SendMessageW(item.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(kept).c_str()));
}

LRESULT Win32Window::Field(Item& item, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& box = static_cast<TextBox&>(*item.control);
  switch (message) {
    // Without DLGC_WANTCHARS, IsDialogMessageW would act on Enter and Escape itself.
    case WM_GETDLGCODE:
      // Enter and Escape reach the key filter, as every typed key does.
      return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTCHARS;
    case WM_CHAR: {
      if (box.locked()) break;
      KeyStroke stroke;
      const wchar_t ch = static_cast<wchar_t>(wParam);
      // Both keys are read as held when their state's high bit is set, which makes the value
      // negative.
      const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
      // 8, 13 and 27 are tested before the Ctrl letters, so Ctrl+H reads as Backspace and Ctrl+M
      // as Enter.
      if (ch == 8) {
        stroke.key = KeyStroke::Key::Backspace;
      } else if (ch == 13) {
        stroke.key = KeyStroke::Key::Enter;
      } else if (ch == 27) {
        stroke.key = KeyStroke::Key::Escape;
      } else if (ctrl && !alt && ch >= 1 && ch <= 26) {
        // Ctrl with a letter sends codes 1 to 26; letter keeps 0 to 25, so Ctrl+V (22) gives 21,
        // 'V' - 'A', the paste checked below.
        stroke.key = KeyStroke::Key::Letter;
        stroke.letter = ch - 1;
        stroke.ctrl = true;
      } else {
        stroke.typed = ch;
        stroke.ctrl = ctrl;
        stroke.alt = alt;
      }
      const KeyAction action = state_->fields().KeyPress(box, FieldKeyCode(stroke));
      switch (action.kind) {
        case KeyAction::Kind::Drop:
          return 0;
        case KeyAction::Kind::Backspace:
          // The rule's Backspace goes to the edit box as a plain character 8, whatever was typed.
          return DefSubclassProc(hwnd, message, 8, lParam);
        case KeyAction::Kind::Insert:
          // The rule may type a different character in place of the one pressed.
          return DefSubclassProc(hwnd, message, static_cast<WPARAM>(action.insert), lParam);
        case KeyAction::Kind::AsTyped:
          // Ctrl+V as typed becomes a paste through WM_PASTE, so the pasted text is checked by the
          // field's rules.
          if (stroke.key == KeyStroke::Key::Letter && stroke.letter == 'V' - 'A') {
            SendMessageW(hwnd, WM_PASTE, 0, 0);
            return 0;
          }
          if (ch == 13 || ch == 27) return 0;  // a one-line field has no use for them
          break;
      }
      break;
    }
    case WM_PASTE: {
      if (box.locked()) return 0;
      // The text stays empty when the clipboard cannot be opened or holds no Unicode text.
      std::wstring text;
      if (OpenClipboard(hwnd)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
          if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
          }
        }
        CloseClipboard();
      }
      // Inserted text is filtered by the field's rules, and only that text.
      PasteByRule(item, text);
      return 0;
    }
    case WM_SETFOCUS:
      // The state is told first; the edit box then takes the focus as usual.
      state_->fields().FocusIn(box);
      break;
    case WM_KILLFOCUS: {
      // The check runs once the focus has gone: a message box inside the
      // focus change would upset it.
      const HWND to = reinterpret_cast<HWND>(wParam);
      // byUser is false when the focus left the application or went nowhere.
      const bool byUser = to && (to == hwnd_ || IsChild(hwnd_, to));
      // Focus changes caused while the window syncs or builds controls post no check.
      if (!syncing_) PostMessageW(hwnd_, kFocusLost, reinterpret_cast<WPARAM>(hwnd), byUser);
      break;
    }
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// ---- Pictures of the window

bool Win32Window::SaveBitmap(const std::string& path) {
  // Everything is painted first, so the copy of the screen shows the window as it stands, frame
  // and menu included.
  RedrawWindow(hwnd_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  // BMP rows are padded to a multiple of 4 bytes: a window 801 pixels wide has 2403 bytes of
  // pixels and a stride of 2404.
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  const size_t bytes = stride * static_cast<size_t>(h);
  BITMAPFILEHEADER file{};
  // The BMP signature, the letters "BM" read as a little-endian WORD.
  file.bfType = 0x4D42;
  // A 24-bit bitmap has no colour table, so the pixels follow the two headers directly.
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + bytes);
  std::ofstream out(NativePath(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
  out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(bytes));
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // True only when the file opened and every write succeeded.
  return static_cast<bool>(out);
}

std::unique_ptr<Win32Window> OpenWin32Window(frmMain& form) {
  // Form_Load runs before the window is made, so each control is built with the state it has after
  // loading.
  form.Form_Load();
  return std::make_unique<Win32Window>(form);
}

}  // namespace zu10

#endif
