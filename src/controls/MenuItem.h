#pragma once

#include "controls/Controls.h"

namespace zu10 {

// A menu item: a push button with a keyboard shortcut ("Ctrl+N"); a separator
// has an empty caption.
class MenuItem : public PushButton {
 public:
  using PushButton::PushButton;
  std::string shortcut;
  bool separator = false;
};

}  // namespace zu10
