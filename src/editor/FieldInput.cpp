/*
 * Maps key presses to the codes the form's key filter sees, then runs the form's KeyPress,
 * AcceptInsertedText and Validate handlers, each inside a HandlerScope. Per-field state in state_
 * makes the leave check run once for each focus change. Leaving marks leaveChecked when its input
 * moves the focus, and FocusLost then uses up that mark instead of checking again. FocusIn, Typed
 * and LeaveDone clear the mark, and checking keeps a check from running inside itself.
 */
#include "editor/FieldInput.h"

#include <algorithm>

#include "editor/WindowState.h"
#include "editor/frmMain.h"

namespace zu10 {

int FieldKeyCode(const KeyStroke& key) {
  using Key = KeyStroke::Key;
  if (key.key == Key::Backspace) return 8;
  if (key.key == Key::Enter) return 13;
  if (key.key == Key::Escape) return 27;
  // Ctrl+letter gives its control code, so Ctrl+C (letter 2) gives 3; Ctrl with any other key
  // gives -1.
  if (key.ctrl && !key.alt) return key.key == Key::Letter ? key.letter + 1 : -1;
  // Delete and the other editing keys type no character a filter sees.
  if (key.typed < 32 || key.typed == 127) return -1;
  return static_cast<int>(key.typed);
}

KeyAction FieldInput::KeyPress(TextBox& field, int code) {
  if (code < 0) return {};
  int kept = code;
  {
    const HandlerScope handler;
    form_.KeyPress(field, kept);
  }
  // An unchanged code means the filter let the key through, so the field handles it as typed; a
  // code changed to 0 or to another value below 32 except 8 drops the key.
  if (kept == code) return {};
  if (kept == 8) return {KeyAction::Kind::Backspace};
  if (kept >= 32) return {KeyAction::Kind::Insert, static_cast<char32_t>(kept)};
  return {KeyAction::Kind::Drop};
}

std::string FieldInput::Inserted(TextBox& field, const std::string& inserted, long length,
                                 long replaced) {
  const HandlerScope handler;
  // The length of the text left around the insertion, never below 0: a length of 10 with 4
  // replaced leaves 6.
  const long around = std::max(length - replaced, 0L);
  return form_.AcceptInsertedText(field, inserted, static_cast<size_t>(around));
}

void FieldInput::Typed(TextBox& field, const std::string& text) {
  Of(field).leaveChecked = false;
  const HandlerScope handler;
  field.setText(text);
}

bool FieldInput::MayLeave(TextBox& field) {
  State& s = Of(field);
  // A check already running, for example while its message box holds the focus, lets the focus go
  // without starting a second check.
  if (s.checking) return true;
  s.checking = true;
  bool cancel = false;
  {
    const HandlerScope handler;
    form_.Validate(field, cancel);
  }
  Of(field).checking = false;
  return !cancel;
}

void FieldInput::FocusIn(TextBox& field) {
  Of(field).leaveChecked = false;
}

bool FieldInput::Leaving(TextBox& field, bool movesFocus) {
  if (!MayLeave(field)) return false;
  Of(field).leaveChecked = movesFocus;
  return true;
}

void FieldInput::LeaveDone(TextBox& field) {
  Of(field).leaveChecked = false;
}

bool FieldInput::FocusLost(TextBox& field, bool byUser) {
  State& s = Of(field);
  // No check runs if the focus was not lost by the user, during a check, or while a Held lives. A
  // check that Leaving already passed is used up here.
  if (!byUser || s.checking || held_ > 0) return false;
  if (s.leaveChecked) {
    s.leaveChecked = false;
    return false;
  }
  return !MayLeave(field);
}

}  // namespace zu10
