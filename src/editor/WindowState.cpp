/*
 * Turns the editor window's events into status text, a title and a busy state for the shell around
 * it. The constructor hooks the form's callbacks and observers, and the destructor unhooks the
 * callbacks. User input goes through the Click, Choose, Check, Select and similar methods, each
 * inside a HandlerScope. A command that talks to the unit runs under RunBusy; while busy_ is set,
 * the input methods drop most input and ShownEnabled greys out the affected controls. StatusText
 * turns each command's outcome into a status line, and tuningShown_ lets a test modulation that
 * ends some other way still be shown as over.
 */
#include "editor/WindowState.h"

#include <algorithm>

namespace zu10 {

// On Windows, forward slashes become backslashes, so "C:/cfg/a.zu" shows as "C:\cfg\a.zu";
// elsewhere the path is returned unchanged.
std::string ShownPath(const std::string& path) {
#ifdef _WIN32
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return native;
#else
  return path;
#endif
}

// Three kinds of result: nullopt leaves the status bar as it is (Cancelled, or an unlisted
// command), an empty string clears it (a failure, or New), and any other text replaces it.
std::optional<std::string> StatusText(const frmMain& form, frmMain::Command command, int index,
                                      const CommandOutcome& outcome) {
  using Command = frmMain::Command;
  const auto file = [](const std::string& path) { return ShownPath(path); };
  // A file with repeat times cut to fit was written all the same.
  const bool saved = outcome.done() || outcome.kind == FailureKind::RepeatTimesCut;
  if (outcome.result == CommandResult::Cancelled) return std::nullopt;
  // A Save or SaveAs that only cut repeat times still reports "Saved to", because the file was
  // written.
  if (!outcome.done() && !(saved && (command == Command::Save || command == Command::SaveAs)))
    return std::string();
  switch (command) {
    case Command::Connect:
      return form.UnitConnected ? "Connected to the unit" : "Disconnected from the unit";
    case Command::Read:
      return "Configuration read from the unit";
    case Command::Write:
      // The unit holds the settings; a file holds them only once saved.
      return form.Modified()
                 ? "Configuration written to the unit; the changes are not saved in a file"
                 : "Configuration written to the unit";
    case Command::Verify:
      return "Configuration verified: the unit holds these settings";
    case Command::Tune:
      // Index 0 or below is Normal Operation; a higher index names the preamble button, and an
      // index past the buttons makes at() throw.
      if (index <= 0) return "Normal operation; the unit was let go";
      return "Test modulation on: " + form.cmdPreamble.at(static_cast<size_t>(index)).caption();
    case Command::New:
      return std::string();
    case Command::Open:
      return "Opened " + file(form.LastPath + form.LastFileName);
    case Command::Save:
    case Command::SaveAs:
      return "Saved to " + file(form.LastPath + form.LastFileName);
    case Command::Report:
      return "Report written to " + file(form.LastReportPath);
    case Command::ConnectionLost:
      return "Connection lost: the unit no longer answers";
  }
  return std::nullopt;
}

// self_ holds a pointer to this object, and each observer keeps only a weak_ptr to it, so an
// observer that fires after this object is gone does nothing.
WindowState::WindowState(frmMain& form)
    : form_(form),
      recent_(form.userSettings),
      fields_(form),
      self_(std::make_shared<WindowState*>(this)) {
  form_.ModifiedChanged = [this] {
    if (TitleChanged) TitleChanged();
  };
  form_.ReactionNote = [this](const std::string& text) { ShowStatus(text); };
  form_.CommandFinished = [this](frmMain::Command command, int index,
                                 const CommandOutcome& outcome) {
    // ShowStatus resets tuningShown_, so the flag has to be set after the status is shown.
    if (auto text = StatusText(form_, command, index, outcome)) {
      ShowStatus(*text);
      tuningShown_ = command == frmMain::Command::Tune && index > 0 && outcome.done();
    }
  };
  // A test modulation ended by anything but Normal Operation (a model
  // switch, a disconnect) no longer stands in the status bar as on.
  std::weak_ptr<WindowState*> watcher = self_;
  form_.lblTuning.observe([watcher] {
    const auto self = watcher.lock();
    if (!self) return;
    WindowState& w = **self;
    if (w.tuningShown_ && !w.form_.lblTuning.visible())
      w.ShowStatus(*StatusText(w.form_, frmMain::Command::Tune, 0, CommandOutcome::Done()));
  });
  // The title names the window's file, and a file joins the recent files
  // when the window names it.
  std::weak_ptr<WindowState*> weak = self_;
  form_.txtFileName.observe([weak] {
    const auto self = weak.lock();
    if (!self) return;
    WindowState& w = **self;
    if (!w.form_.txtFileName.text().empty()) w.recent_.Add(w.form_.LastPath + w.form_.LastFileName);
    if (w.TitleChanged) w.TitleChanged();
  });
  form_.Caption.observe([weak] {
    const auto self = weak.lock();
    if (self && (*self)->TitleChanged) (*self)->TitleChanged();
  });
}

// The form's callbacks capture this, so they are cleared here; the observers are covered by the
// weak_ptr instead.
WindowState::~WindowState() {
  form_.ReactionNote = nullptr;
  form_.ModifiedChanged = nullptr;
  form_.CommandFinished = nullptr;
}

void WindowState::RunBusy(const std::function<void()>& handler) {
  // A second call while busy is dropped rather than queued.
  if (busy_) return;
  // Ends the busy state however the handler ends.
  struct Busy {
    WindowState& w;
    explicit Busy(WindowState& state) : w(state) {
      w.busy_ = true;
      if (w.BusyChanged) w.BusyChanged(true);
    }
    ~Busy() {
      // Input that came while the handler ran is delivered now, and dropped.
      if (w.DeliverWaitingInput) w.DeliverWaitingInput();
      w.busy_ = false;
      if (w.BusyChanged) w.BusyChanged(false);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
  } busy(*this);
  handler();
}

bool WindowState::BusyDisables(const Control& control) {
  // Only top-level menu items are disabled, and their submenus with them.
  if (dynamic_cast<const MenuItem*>(&control))
    return dynamic_cast<const MenuItem*>(control.parent()) == nullptr;
  if (const auto* button = dynamic_cast<const PushButton*>(&control)) return button->talksToUnit();
  return dynamic_cast<const TabControl*>(&control) != nullptr;
}

bool WindowState::ShownEnabled(const Control& control) const {
  return control.enabled() && !(busy_ && BusyDisables(control));
}

void WindowState::Click(PushButton& button) {
  const HandlerScope handler;
  // A button that talks to the unit goes through RunBusy even when already busy, and RunBusy then
  // drops it.
  if (button.talksToUnit())
    RunBusy([&button] { button.click(); });
  else if (!busy_)
    button.click();
}

void WindowState::Click(MenuItem& item) {
  const HandlerScope handler;
  if (!busy_) item.click();
}

void WindowState::Tick(Timer& timer) {
  if (HandlerScope::Running()) return;  // a tick inside another handler is skipped
  const HandlerScope handler;
  timer.tick();
}

void WindowState::Choose(ListBox& list, int row) {
  const HandlerScope handler;
  // Setting only a different row keeps an unchanged row from firing a change event.
  if (row != list.listIndex()) list.setListIndex(row);
}

void WindowState::Check(CheckBox& box, bool on) {
  const HandlerScope handler;
  box.setValue(on ? 1 : 0);
}

void WindowState::Select(OptionButton& option) {
  const HandlerScope handler;
  if (!option.value()) option.setValue(true);
}

void WindowState::ShowTab(TabControl& tabs, int page) {
  const HandlerScope handler;
  if (page >= 0 && page < tabs.count()) tabs.setTab(page);
}

void WindowState::HelpKey() {
  const HandlerScope handler;
  if (!busy_) form_.SSTab1.setTab(kTabHelp);
}

// Index -1 is passed because the Open text does not use it.
bool WindowState::OpenFile(const std::string& path) {
  if (busy_) return false;
  const HandlerScope handler;
  const CommandOutcome outcome = form_.OpenFile(path);
  if (auto text = StatusText(form_, frmMain::Command::Open, -1, outcome)) ShowStatus(*text);
  return outcome.done();
}

void WindowState::EndSession(int x, int y, bool minimized) {
  // EndSession does not ask about unsaved changes. unloaded_ makes sure Form_Unload runs only
  // once, whichever of EndSession or Close comes first.
  if (unloaded_) return;
  const HandlerScope handler;
  unloaded_ = true;
  // The position and minimized state are stored on the form before Form_Unload runs.
  form_.minimized = minimized;
  form_.window.x = x;
  form_.window.y = y;
  form_.Form_Unload();
}

bool WindowState::Close(int x, int y, bool minimized) {
  if (unloaded_) return true;
  const HandlerScope handler;
  // Unsaved changes are asked about; Cancel keeps the window open.
  if (!form_.Form_QueryUnload()) return false;
  unloaded_ = true;
  form_.minimized = minimized;
  form_.window.x = x;
  form_.window.y = y;
  form_.Form_Unload();
  return true;
}

std::string WindowState::Title(const std::string& marker) const {
  const std::string& file = form_.txtFileName.text();
  // With file "a.zu", marker "*" and caption "Editor", the result is "a.zu* - Editor"; an empty
  // file name gives "Untitled* - Editor".
  return (file.empty() ? std::string("Untitled") : file) + marker + " - " + form_.Caption.caption();
}

void WindowState::ShowStatus(const std::string& text) {
  status_ = text;
  // Any new status replaces a test-modulation status, so a later hiding of the tuning label no
  // longer rewrites the bar.
  tuningShown_ = false;
  if (StatusChanged) StatusChanged();
}

}  // namespace zu10
