// The Windows window driven through its controls' own messages, as Windows
// delivers a user's clicks, choices and keys: button clicks, list choices,
// typed characters, menu commands, accelerators and dropped files.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "codec/Tables.h"
#include "ports/SystemText.h"
#include "win32/HtmlText.h"
#include "win32/Session.h"
#include "win32/Startup.h"
#include "win32/Win32Dialogs.h"

namespace zu10::test {
namespace {

std::string TextOf(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

// Whether a control's window is set to show (its page may be behind another).
bool Shown(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Records every window of this thread that Windows gives the focus to
// while it lives.
class FocusWatch {
 public:
  FocusWatch() {
    Given().clear();
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId());
  }
  ~FocusWatch() { UnhookWindowsHookEx(hook_); }
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;
  bool Hooked() const { return hook_ != nullptr; }
  static std::vector<HWND>& Given() {
    static std::vector<HWND> given;
    return given;
  }

 private:
  static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETFOCUS) Given().push_back(call->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK hook_ = nullptr;
};

// The pixels of a window's inside as it draws itself into a memory bitmap
// (0x00RRGGBB, row by row from the top).
std::vector<uint32_t> PixelsOf(HWND hwnd, int& w, int& h) {
  RECT r;
  GetClientRect(hwnd, &r);
  w = r.right;
  h = r.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, w, h};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                               static_cast<const uint32_t*>(bits) + w * h);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

bool Dark(uint32_t pixel) {
  return (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    ShowWindow(w().hwnd(), SW_SHOWNORMAL);
    UpdateWindow(w().hwnd());
  }
  frmMain& f() { return session_.form; }
  Win32Window& w() { return *session_.window; }
  ScriptedDialogs& dialogs() { return session_.dialogs; }
  HWND H(const std::string& name, int index = -1) {
    HWND h = w().Handle(name, index);
    EXPECT_NE(h, nullptr) << name;
    return h;
  }
  void Pump() { PumpMessages(w()); }
  // A click of a button as Windows makes it from the mouse.
  void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
    Pump();
  }
  // A choice of a list's row: the list's selection, then its notification.
  void Choose(HWND list, int row) {
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    Pump();
  }
  // Typed characters, as the keyboard's messages bring them to the field.
  void Type(HWND field, const std::string& text) {
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : WideFromUtf8(text)) SendMessageW(field, WM_CHAR, c, 1);
    Pump();
  }
  void Menu(const MenuItem& item) {
    SendMessageW(w().hwnd(), WM_COMMAND, MAKEWPARAM(w().CommandOf(item), 0), 0);
    Pump();
  }
  std::string Status() {
    wchar_t text[512] = L"";
    SendMessageW(w().StatusBar(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return Utf8FromWide(text);
  }
  void ShowPage(const std::string& tabs, int page) {
    HWND h = H(tabs);
    auto& control = static_cast<TabControl&>(*f().FindControl(tabs));
    int tab = 0;
    for (int i = 0; i < page; ++i) tab += control.page(i).visible;
    SendMessageW(h, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    NMHDR note{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(GetParent(h), WM_NOTIFY, note.idFrom, reinterpret_cast<LPARAM>(&note));
    Pump();
  }

 private:
  Win32Session session_;
};

TEST_F(Win32WindowTest, ConnectWriteNewAndReadThroughTheControls) {
  Click(H("cmdConnect"));
  EXPECT_EQ(TextOf(H("lblConnected")), "Connected");
  EXPECT_EQ(TextOf(H("cmdConnect")), "Dis&connect");
  for (const char* name : {"cmdGet", "cmdVerify", "cmdPut"})
    EXPECT_TRUE(IsWindowEnabled(H(name))) << name;

  ShowPage("SSTab1", kTabInputs);
  ShowPage("SSTab2", 2);
  HWND msg = H("txtNOMsg", 2);
  EXPECT_TRUE(IsWindowVisible(msg));
  Type(msg, "Door 3 opened");
  EXPECT_EQ(f().txtNOMsg[2].text(), "Door 3 opened");
  EXPECT_EQ(TextOf(w().hwnd()), "Untitled* - " + f().Caption.caption());

  Click(H("cmdPut"));
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;
  // The unit holds the edit; the file does not, and the title still says so.
  EXPECT_EQ(Status(), "Configuration written to the unit; the changes are not saved in a file");
  EXPECT_EQ(TextOf(w().hwnd()), "Untitled* - " + f().Caption.caption());

  dialogs().answers.push_back(Answer::Discard);
  Menu(f().MenuFileNew);
  EXPECT_EQ(TextOf(msg), "Zone 3 CLOSED");

  Click(H("cmdGet"));
  EXPECT_EQ(TextOf(msg), "Door 3 opened");
  EXPECT_EQ(Status(), "Configuration read from the unit");

  Click(H("cmdConnect"));
  EXPECT_EQ(TextOf(H("lblConnected")), "Disconnected");
  EXPECT_FALSE(IsWindowEnabled(H("cmdGet")));
}

// A zone's mode reshapes the pages: burglar alarm on zone 9 shows the mode
// lists of zones 1 to 8; the Lumacor-5 keeps only the tabs of zones 1 to 5.
TEST_F(Win32WindowTest, ModeAndModelReshapeThePages) {
  for (int k = 0; k < 8; ++k) EXPECT_FALSE(Shown(H("lstMode", k))) << k;
  const ListBox& mode9 = f().lstMode[8];
  int row = -1;
  for (int i = 0; i < mode9.count(); ++i)
    if (mode9.row(i).code == kModeBAArmedClose) row = i;
  ASSERT_GE(row, 0);
  Choose(H("lstMode", 8), row);
  EXPECT_EQ(f().lstMode[8].itemData(), kModeBAArmedClose);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(Shown(H("lstMode", k))) << k;
  EXPECT_EQ(SendMessageW(H("lstMode", 7), CB_GETCOUNT, 0, 0), f().lstMode[7].count());

  HWND zones = H("SSTab2");
  EXPECT_EQ(SendMessageW(zones, TCM_GETITEMCOUNT, 0, 0), 10);
  dialogs().answers.push_back(Answer::Discard);  // the changed mode goes with the switch
  Click(H("optLC5"));
  EXPECT_EQ(SendMessageW(H("optLC5"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(H("optVI10"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(zones, TCM_GETITEMCOUNT, 0, 0), 5);
  Click(H("optVI10"));
  EXPECT_EQ(SendMessageW(zones, TCM_GETITEMCOUNT, 0, 0), 10);
}

// Letters typed into a RIC never reach it; an invalid RIC is told when the
// focus leaves and the focus comes back; a valid one shows its seven digits.
TEST_F(Win32WindowTest, RicWithLettersIsRefused) {
  ShowPage("SSTab1", kTabInputs);
  HWND ric = H("txtNORIC", 0);
  Type(ric, "20a97-15 2");
  EXPECT_EQ(TextOf(ric), "2097152");
  EXPECT_EQ(f().txtNORIC[0].text(), "2097152");

  SetFocus(H("txtNOMsg", 0));
  Pump();
  ASSERT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(dialogs().boxes[0].text.rfind("2097152 is not a valid RIC. ", 0), 0u);
  EXPECT_EQ(GetFocus(), ric);

  Type(ric, "123");
  SetFocus(H("txtNOMsg", 0));
  Pump();
  EXPECT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(GetFocus(), H("txtNOMsg", 0));
  EXPECT_EQ(TextOf(ric), "0000123");
}

// Tab out of a RIC field runs the RIC check while the field still has the
// focus: an invalid RIC keeps it there (no other control ever gets it, the
// key is dropped), a valid one lets the focus go on.
TEST_F(Win32WindowTest, TabOutOfARicChecksBeforeTheFocusMoves) {
  ShowPage("SSTab1", kTabInputs);
  HWND ric = H("txtNORIC", 0);
  struct Case {
    const char* typed;
    size_t boxes;
    bool stays;
  };
  const Case cases[] = {{"2097152", 1, true}, {"123", 0, false}};
  for (const Case& c : cases) {
    Type(ric, c.typed);
    ASSERT_EQ(GetFocus(), ric);
    const size_t before = dialogs().boxes.size();
    FocusWatch watch;
    ASSERT_TRUE(watch.Hooked());
    PostMessageW(ric, WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(ric, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u));
    Pump();
    EXPECT_EQ(dialogs().boxes.size() - before, c.boxes) << c.typed;
    if (c.stays) {
      EXPECT_EQ(GetFocus(), ric) << c.typed;
      for (HWND given : FocusWatch::Given()) EXPECT_EQ(given, ric) << c.typed;
    } else {
      EXPECT_NE(GetFocus(), ric) << c.typed;
      EXPECT_TRUE(IsChild(w().hwnd(), GetFocus())) << c.typed;
    }
  }
  EXPECT_EQ(TextOf(ric), "0000123");
}

// A press on a button while the RIC check fails is dropped: the check runs
// before the focus moves, and the button's command does not run. Once the
// RIC is valid the same press connects.
TEST_F(Win32WindowTest, APressWhileTheRicCheckFailsIsDropped) {
  ShowPage("SSTab1", kTabInputs);
  HWND ric = H("txtNORIC", 0);
  HWND connect = H("cmdConnect");
  const auto press = [&] {
    PostMessageW(connect, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(connect, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
  };
  Type(ric, "2097152");
  {
    FocusWatch watch;
    ASSERT_TRUE(watch.Hooked());
    press();
    EXPECT_EQ(dialogs().boxes.size(), 1u);
    EXPECT_EQ(TextOf(H("lblConnected")), "Disconnected");
    EXPECT_EQ(GetFocus(), ric);
    for (HWND given : FocusWatch::Given()) EXPECT_EQ(given, ric);
  }
  Type(ric, "123");
  FocusWatch watch;
  press();
  EXPECT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(TextOf(H("lblConnected")), "Connected");
  // The button took the focus (the busy connect then disables it, which
  // leaves the focus nowhere, as Windows does).
  const auto& given = FocusWatch::Given();
  EXPECT_NE(std::find(given.begin(), given.end(), connect), given.end());
}

// A locked list (Temp. Check Period) is a grey read-only box: it shows its
// row, has no drop-down button, does not drop down when pressed and is out
// of the Tab order; an unlocked list beside it keeps its button.
TEST_F(Win32WindowTest, ALockedListIsAReadOnlyBox) {
  ShowPage("SSTab1", kTabEng);
  ASSERT_TRUE(f().lstTempChkTimeNew.locked());
  ASSERT_FALSE(f().lstTempChkTime.locked());
  ASSERT_GE(f().lstTempChkTimeNew.listIndex(), 0);
  HWND locked = H("lstTempChkTimeNew");
  HWND open = H("lstTempChkTime");
  EXPECT_FALSE(GetWindowLongW(locked, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongW(open, GWL_STYLE) & WS_TABSTOP);

  struct Look {
    int darkAtButton = 0, darkAtText = 0;
    uint32_t inside = 0;
  };
  const auto look = [](HWND list) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = PixelsOf(list, w, h);
    Look seen;
    // The drop-down button's place is the right end, as wide as a scroll
    // bar, inside the border; the row's text starts at the left.
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    for (int y = 3; y < h - 3; ++y) {
      for (int x = w - button; x < w - 3; ++x) seen.darkAtButton += Dark(pixels[y * w + x]);
      for (int x = 3; x < w / 2; ++x) seen.darkAtText += Dark(pixels[y * w + x]);
    }
    seen.inside = pixels[(h / 2) * w + (w - button / 2)];
    return seen;
  };
  const Look lockedLook = look(locked), openLook = look(open);
  EXPECT_GT(openLook.darkAtButton, 0);
  EXPECT_EQ(lockedLook.darkAtButton, 0);
  EXPECT_GT(lockedLook.darkAtText, 0);
  // 0xE0E0E0 is the list's back colour (BGR and RGB alike).
  EXPECT_EQ(lockedLook.inside, f().lstTempChkTimeNew.backColor());

  const int row = f().lstTempChkTimeNew.listIndex();
  PostMessageW(locked, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PostMessageW(locked, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  Pump();
  EXPECT_FALSE(SendMessageW(locked, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_NE(GetFocus(), locked);
  EXPECT_EQ(f().lstTempChkTimeNew.listIndex(), row);
}

// While a write runs the window is busy: the unit buttons, the tabs and the
// File menu are disabled, and keys typed meanwhile are dropped, not kept
// for later.
TEST_F(Win32WindowTest, InputDuringAWriteIsDropped) {
  Click(H("cmdConnect"));
  ShowPage("SSTab1", kTabInputs);
  HWND msg = H("txtNOMsg", 0);
  HWND write = H("cmdPut");
  ASSERT_TRUE(IsWindowEnabled(write));
  struct Seen {
    bool write, tabs, menu, label;
  };
  std::vector<Seen> seen;
  auto put = f().cmdPut.onClick;
  f().cmdPut.onClick = [&] {
    const UINT menu = GetMenuState(GetMenu(w().hwnd()), 0, MF_BYPOSITION);
    seen.push_back({IsWindowEnabled(write) != FALSE, IsWindowEnabled(H("SSTab1")) != FALSE,
                    !(menu & MF_GRAYED), IsWindowEnabled(H("lblConnected")) != FALSE});
    SetFocus(msg);
    PostMessageW(msg, WM_KEYDOWN, 'X', 1);
    PostMessageW(msg, WM_CHAR, 'X', 1);
    PostMessageW(msg, WM_KEYUP, 'X', 0xC0000001);
    put();
  };
  Click(write);
  Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].write);
  EXPECT_FALSE(seen[0].tabs);
  EXPECT_FALSE(seen[0].menu);
  EXPECT_TRUE(seen[0].label);
  EXPECT_EQ(TextOf(msg), "Zone 1 CLOSED");  // the key typed while busy was dropped
  EXPECT_TRUE(IsWindowEnabled(write));
  EXPECT_FALSE(GetMenuState(GetMenu(w().hwnd()), 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;
}

// Save, change, the unsaved-changes question, and the file opened again.
TEST_F(Win32WindowTest, SaveAskAndReopen) {
  TempDir dir;
  const std::string path = dir.Path("Site \xC3\xA9.VI10");
  ShowPage("SSTab1", kTabInputs);
  HWND msg = H("txtNOMsg", 0);
  Type(msg, "Front door");
  dialogs().files.push_back(path);
  Menu(f().MenuFileSaveAs);
  EXPECT_EQ(TextOf(w().hwnd()), "Site \xC3\xA9.VI10 - " + f().Caption.caption());

  Type(msg, "Back door");
  EXPECT_EQ(TextOf(w().hwnd()), "Site \xC3\xA9.VI10* - " + f().Caption.caption());
  dialogs().answers.push_back(Answer::Cancel);
  Menu(f().MenuFileNew);
  ASSERT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(dialogs().boxes[0].text, "Save changes to Site \xC3\xA9.VI10?");
  EXPECT_EQ(dialogs().boxes[0].buttons, Buttons::SaveDiscardCancel);
  EXPECT_EQ(TextOf(msg), "Back door");

  dialogs().answers.push_back(Answer::Discard);
  dialogs().files.push_back(path);
  Menu(f().MenuFileOpen);
  EXPECT_EQ(dialogs().boxes.size(), 2u);
  EXPECT_EQ(TextOf(msg), "Front door");
  EXPECT_EQ(TextOf(w().hwnd()), "Site \xC3\xA9.VI10 - " + f().Caption.caption());

  // The file stands in the File menu's recent files, above Exit, and opens
  // from there.
  wchar_t item[260] = L"";
  GetMenuStringW(w().FileMenu(), static_cast<UINT>(Win32Window::RecentCommand(0)), item, 260,
                 MF_BYCOMMAND);
  EXPECT_NE(Utf8FromWide(item).find("Site \xC3\xA9.VI10"), std::string::npos);
  dialogs().answers.push_back(Answer::Discard);
  Menu(f().MenuFileNew);
  ASSERT_EQ(TextOf(msg), "Zone 1 CLOSED");
  SendMessageW(w().hwnd(), WM_COMMAND, MAKEWPARAM(Win32Window::RecentCommand(0), 0), 0);
  Pump();
  EXPECT_EQ(TextOf(msg), "Front door");
}

// A file dropped on the window opens as File / Open opens it.
TEST_F(Win32WindowTest, DroppedFileOpens) {
  TempDir dir;
  const std::string path = dir.Path("Dropped.VI10");
  ShowPage("SSTab1", kTabInputs);
  Type(H("txtNOMsg", 0), "Dropped message");
  dialogs().files.push_back(path);
  Menu(f().MenuFileSaveAs);
  dialogs().answers.push_back(Answer::Discard);
  Menu(f().MenuFileNew);
  ASSERT_EQ(TextOf(H("txtNOMsg", 0)), "Zone 1 CLOSED");

  const std::wstring name = WideFromUtf8(path);
  const size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL drop = GlobalAlloc(GHND, bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), name.c_str(),
              name.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  SendMessageW(w().hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  Pump();
  EXPECT_EQ(TextOf(H("txtNOMsg", 0)), "Dropped message");
  EXPECT_EQ(TextOf(w().hwnd()), "Dropped.VI10 - " + f().Caption.caption());
}

// A test modulation that is on is told under the tuning buttons until
// Normal Operation ends it.
TEST_F(Win32WindowTest, TuningIndicatorFollowsTheTestModulation) {
  ShowPage("SSTab1", kTabEng);
  Click(H("cmdConnect"));
  HWND tuning = H("lblTuning");
  EXPECT_FALSE(Shown(tuning));
  Click(H("cmdPreamble", 2));
  EXPECT_TRUE(Shown(tuning));
  EXPECT_EQ(TextOf(tuning), f().cmdPreamble[2].caption() + " is on. Normal Operation ends it.");
  Click(H("cmdPreamble", 0));
  EXPECT_FALSE(Shown(tuning));
  EXPECT_TRUE(dialogs().boxes.empty()) << dialogs().boxes.front().text;
}

// F1, as the keyboard brings it, shows the Help page, whose text reads as
// plain lines.
TEST_F(Win32WindowTest, F1ShowsTheHelpPage) {
  HWND target = H("cmdConnect");
  SetFocus(target);
  MSG down{target, WM_KEYDOWN, VK_F1, 1, 0, {}};
  if (!w().PreTranslate(down)) DispatchMessageW(&down);
  Pump();
  EXPECT_EQ(f().SSTab1.tab(), kTabHelp);
  EXPECT_TRUE(IsWindowVisible(H("RichTextBox1")));
  const std::string help = TextOf(H("RichTextBox1"));
  EXPECT_EQ(help.find('<'), std::string::npos);
  EXPECT_NE(help.find("Generally"), std::string::npos);
}

// Ctrl+N, as the keyboard brings it inside a field, runs File / New.
TEST_F(Win32WindowTest, MenuShortcutsWorkInsideFields) {
  ShowPage("SSTab1", kTabInputs);
  HWND msg = H("txtNOMsg", 0);
  Type(msg, "Changed");
  dialogs().answers.push_back(Answer::Discard);
  MSG down{msg, WM_KEYDOWN, 'N', 1, 0, {}};
  BYTE keys[256] = {};
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  if (!w().PreTranslate(down)) DispatchMessageW(&down);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  Pump();
  EXPECT_EQ(dialogs().boxes.size(), 1u);
  EXPECT_EQ(TextOf(msg), "Zone 1 CLOSED");
}

// A window smaller than the form scrolls it.
TEST_F(Win32WindowTest, AWindowSmallerThanTheFormScrollsIt) {
  EXPECT_FALSE(w().Scrolls());
  RECT r;
  GetWindowRect(w().hwnd(), &r);
  SetWindowPos(w().hwnd(), nullptr, 0, 0, (r.right - r.left) / 2, (r.bottom - r.top) / 2,
               SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_TRUE(w().Scrolls());
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w().hwnd(), SB_VERT, &si));
  EXPECT_LT(static_cast<int>(si.nPage), si.nMax + 1);
}

// A start that fails is told in a box naming its reason and ends the
// program with a status of its own; a start that works ends with its
// loop's code and no box.
TEST(Win32Startup, AFailedStartIsToldAndEndsWithItsStatus) {
  struct Case {
    std::function<int()> run;
    int status;
    const char* reason;  // what the box names, null for no box
  };
  const Case cases[] = {
      {[]() -> int { throw std::runtime_error("cannot make the window"); }, kCannotStart,
       "cannot make the window"},
      {[]() -> int { throw std::bad_alloc(); }, kCannotStart, "bad_alloc"},
      {[] { return 0; }, 0, nullptr},
      {[] { return 7; }, 7, nullptr},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    EXPECT_EQ(RunWindowProgram(dialogs, c.run), c.status);
    if (!c.reason) {
      EXPECT_TRUE(dialogs.boxes.empty());
      continue;
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.reason;
    EXPECT_NE(dialogs.boxes[0].text.find(c.reason), std::string::npos) << dialogs.boxes[0].text;
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::OK);
    EXPECT_EQ(dialogs.boxes[0].title, kTitle);
  }
  EXPECT_NE(kCannotStart, 0);
}

TEST(Win32Ports, FileFiltersAsTheDialogsTakeThem) {
  const std::wstring filter = Win32FileFilter("VI10 files (*.VI10)|*.VI10|All files|*.*");
  EXPECT_EQ(filter, std::wstring(L"VI10 files (*.VI10)\0*.VI10\0All files\0*.*\0\0", 42));
}

TEST(Win32Ports, HelpTextAsPlainLines) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"<html><head><style>p{}</style></head><body><h1>Help</h1><p>One  two\nthree</p></body>",
       "Help\n\nOne two three"},
      {"<p>a &amp; b &lt;c&gt; &#233;</p>", "a & b <c> \xC3\xA9"},
      {"<ul><li>first</li><li>second</li></ul>", "\xE2\x80\xA2 first\n\xE2\x80\xA2 second"},
      {"line<br>next", "line\nnext"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlAsText(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace zu10::test
