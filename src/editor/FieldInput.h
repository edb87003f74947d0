// The input rules of the window's text fields, whatever draws them: which
// key code a key gives the field's key filter, what a filtered key does,
// that only inserted text (paste, drop, an input method) is filtered and
// never the text already in the field, and when the check that runs as the
// focus leaves a field (the RIC checks) runs and keeps the focus there.
#pragma once

#include <map>
#include <string>

namespace zu10 {

class frmMain;
class TextBox;

// A key press as a view sees it.
struct KeyStroke {
  enum class Key { Other, Backspace, Enter, Escape, Letter };
  Key key = Key::Other;
  int letter = 0;  // A = 0 ... Z = 25, for Key::Letter
  bool ctrl = false, alt = false;
  char32_t typed = 0;  // the character the key types, 0 for none
};

// The key code a key press gives a key filter: 8 for backspace, the control
// code for Ctrl+letter, 13 / 27 for Enter / Escape, the character for a key
// that types one (with Alt too: a letter that no access key took types its
// character); -1 for keys that do not type (arrows, Delete...), which the
// field handles as it always does.
int FieldKeyCode(const KeyStroke& key);

// What the field does with a key after its filter.
struct KeyAction {
  enum class Kind { AsTyped, Drop, Backspace, Insert };
  Kind kind = Kind::AsTyped;
  char32_t insert = 0;  // the character for Kind::Insert
};

class FieldInput {
 public:
  explicit FieldInput(frmMain& form) : form_(form) {}

  // A key with its key code (FieldKeyCode) typed into a field: the field's
  // key filter decides (a code below 0 is not filtered).
  KeyAction KeyPress(TextBox& field, int code);
  // The part of an inserted text that the field takes; length is the
  // field's text's length and replaced the length of what the insertion
  // replaces (the selection), both counted as the view counts characters.
  std::string Inserted(TextBox& field, const std::string& inserted, long length, long replaced);
  // The user changed the field's text (after the rules above agreed).
  void Typed(TextBox& field, const std::string& text);

  // ---- Leaving a field. The check runs once for each way the focus leaves
  // a field; true from MayLeave when the focus may go.
  bool MayLeave(TextBox& field);
  // The focus came into a field.
  void FocusIn(TextBox& field);
  // The user is about to move the focus away from a field (Tab, a click on
  // another control, an access key): false when the check keeps the focus,
  // and the input is then dropped. movesFocus says whether the input takes
  // the focus away (the check is then not run again when the focus goes).
  bool Leaving(TextBox& field, bool movesFocus);
  // The move that Leaving allowed is over.
  void LeaveDone(TextBox& field);
  // The field lost the focus: byUser is false when the focus went to
  // another window, a popup or the menu bar (which is not leaving the
  // field). True when the focus must come back: the check ran now (the
  // focus went by a way Leaving did not see, e.g. a page switched away) and
  // kept it.
  bool FocusLost(TextBox& field, bool byUser);

  // While one lives, a field that loses the focus does not run its check
  // (the window moving its widgets, not the user leaving the field).
  class Held {
   public:
    explicit Held(FieldInput& input) : input_(input) { ++input_.held_; }
    ~Held() { --input_.held_; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    FieldInput& input_;
  };

 private:
  struct State {
    bool leaveChecked = false;  // the check passed for the focus change under way
    bool checking = false;
  };
  State& Of(const TextBox& field) { return state_[&field]; }
  frmMain& form_;
  std::map<const TextBox*, State> state_;
  int held_ = 0;
};

}  // namespace zu10
