#pragma once

#include "controls/Controls.h"

namespace zu10 {

// A menu item: a push button with a keyboard shortcut ("Ctrl+N"); a separator
// has an empty caption.
class MenuItem : public PushButton {
 public:
  using PushButton::PushButton;
  const std::string& shortcut() const { return shortcut_; }
  void setShortcut(const std::string& keys) { assign(shortcut_, keys); }
  bool separator() const { return separator_; }
  void setSeparator(bool s) { assign(separator_, s); }

 private:
  std::string shortcut_;
  bool separator_ = false;
};

}  // namespace zu10
