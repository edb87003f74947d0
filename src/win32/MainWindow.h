// The native Windows view of frmMain: one Win32 control per control object,
// made by the control's kind inside its container's window and kept in step
// with it both ways. A control's changes reach its window through the
// control's observer (with the window's notifications held, so that a redraw
// never comes back as a change); the user's input goes to WindowState, which
// runs the core's handlers. The window decides nothing of its own.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/WindowState.h"
#include "editor/frmMain.h"

namespace zu10 {

class Win32Window {
 public:
  // Makes the window (hidden) and a window for every control of the form,
  // after the form's load has run.
  explicit Win32Window(frmMain& form);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND hwnd() const { return hwnd_; }
  WindowState& state() { return *state_; }
  frmMain& form() { return form_; }

  // The window of a control (null for a control without one: menu items,
  // timers).
  // Made now if its tab page has not been shown yet.
  HWND Handle(const Control& control);
  HWND Handle(const std::string& name, int index = -1);
  // The page window of a tab control's page.
  HWND Page(const TabControl& tabs, int page);
  // Makes every control's window now, those of pages not shown yet too.
  void BuildAll();
  // The command identifier of a menu item, and of the i-th recent file.
  int CommandOf(const MenuItem& item) const;
  static int RecentCommand(size_t i) { return kRecentBase + static_cast<int>(i); }
  HWND StatusBar() const { return status_; }
  // The menu bar's File menu.
  HMENU FileMenu() const { return fileMenu_; }

  // Opens a configuration file as File / Open does, without its dialog.
  bool OpenFile(const std::string& path) { return state_->OpenFile(path); }
  // Handles what a dropped file list names (the first file is opened).
  void DropFiles(HDROP drop);

  // The scale of the form on the window's screen (1 at 96 dots per inch).
  double Scale() const { return scale_; }
  // Whether the form scrolls in the window now (the window is smaller).
  bool Scrolls() const { return scrolls_; }

  // Writes what the window shows now (frame included) as a 24-bit BMP file.
  bool SaveBitmap(const std::string& path);

  // Runs the message loop until the window is closed; the exit code.
  int Run();
  // Whether a message for the window was taken by the window's own keys
  // (accelerators, dialog navigation); the loop then does not dispatch it.
  bool PreTranslate(MSG& msg);

  static constexpr int kRecentBase = 3000;

 private:
  struct Item;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Messages that the form's containers pass on to the window.
  bool FromControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR data);
  LRESULT Field(Item& item, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT List(Item& item, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void PaintLockedList(Item& item, HDC dc);
  // The text field of the form that has the focus (null when none has).
  Item* FocusedField();
  // Whether a press of the mouse on this window gives it the focus.
  bool TakesFocusOnClick(HWND hwnd) const;
  void PasteByRule(Item& item, const std::wstring& text);

  void RegisterClasses();
  void Build(Control& control);
  void BuildPage(const Control& tabs, int page);
  // Makes the windows of the page a control lies on, when not made yet.
  void Ensure(const Control& control);
  HWND ContainerOf(const Control& control) const;
  void Sync(Item& item);
  void SyncCommon(Item& item);
  void Place(Item& item);
  void SyncTabs(Item& item);
  void SyncList(Item& item);
  void SyncTimer(Item& item);
  void BuildMenu();
  void SyncBusy();
  void ShowBusy(bool busy);
  void SyncTitle();
  void Layout();
  void Scroll(int bar, WPARAM wParam);
  void SetScale(double scale);
  HFONT FontFor(const FontSpec& spec);
  int Px(int v) const;

  frmMain& form_;
  std::unique_ptr<WindowState> state_;
  HWND hwnd_ = nullptr;
  HWND formWindow_ = nullptr;
  HWND status_ = nullptr;
  HWND tooltip_ = nullptr;
  HMENU menuBar_ = nullptr;
  HMENU fileMenu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  double scale_ = 1.0;
  bool scrolls_ = false;
  bool layingOut_ = false;
  POINT scrolled_{0, 0};
  int syncing_ = 0;
  std::map<const Control*, std::unique_ptr<Item>> items_;
  std::map<HWND, Item*> byHwnd_;
  std::map<int, Item*> byId_;
  std::vector<MenuItem*> menuItems_;
  // Controls waiting for their tab page to be shown, by tab control and page.
  std::map<std::pair<const Control*, int>, std::vector<Control*>> pending_;
  std::map<std::pair<std::wstring, std::pair<int, bool>>, HFONT> fonts_;
  std::map<uint32_t, HBRUSH> brushes_;
  std::shared_ptr<Win32Window*> self_;
};

// Start-up as the program runs it: the form's load, then its window (not yet shown).
std::unique_ptr<Win32Window> OpenWin32Window(frmMain& form);

}  // namespace zu10

#endif
