// The window's control objects as the page's plain objects (JSON): one
// object per control with exactly the state the control holds, and the menu
// bar with the recent files. web/API.md describes the fields.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "controls/Controls.h"

namespace zu10 {
class frmMain;
class WindowState;
}  // namespace zu10

namespace zu10::web {

// Writes JSON text; commas and string escapes are its business.
class JsonWriter {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(const std::string& key);
  void Value(const std::string& text);
  void Value(const char* text) { Value(std::string(text)); }
  void Value(bool b);
  void Value(int n);
  void Value(double n);
  void Null();
  template <class T>
  void Field(const std::string& key, const T& value) {
    Key(key);
    Value(value);
  }
  const std::string& text() const { return out_; }

 private:
  void Open(char c);
  void Close(char c);
  void Separate();
  std::string out_;
  std::vector<bool> first_;  // per open object or array: nothing written in it yet
  bool afterKey_ = false;
};

// The menu names of the recent files: this and the entry's number from 0.
constexpr const char* kRecentMenuPrefix = "Recent:";

class FormJson {
 public:
  void Attach(frmMain& form);
  void SetState(const WindowState& state) { state_ = &state; }

  // Every control of the window, parents before their children.
  const std::vector<Control*>& controls() const { return controls_; }
  // The control of a page's id ("lstMode[3]"); null when none has it.
  Control* Find(const std::string& id) const;
  std::string IdOf(const Control& c) const;
  size_t IndexOf(const Control& c) const;
  // Whether the user can reach the control: it and every container it sits
  // in visible, on the page its tab control shows, and the containers enabled.
  bool Shown(const Control& c) const;

  // The name core.menu() takes for an item of the File menu ("New" for
  // MenuFileNew); "" for a separator or another control.
  static std::string MenuName(const Control& item);

  void WriteControl(JsonWriter& w, size_t index) const;
  void WriteMenus(JsonWriter& w) const;

 private:
  bool ShownEnabled(const Control& c) const;
  frmMain* form_ = nullptr;
  const WindowState* state_ = nullptr;
  std::vector<Control*> controls_;
  std::map<std::string, Control*> byId_;
  std::map<const Control*, size_t> index_;
};

// "#rrggbb" of a colour as the controls hold it (0x00BBGGRR).
std::string HtmlColor(uint32_t color);

}  // namespace zu10::web
