// Marks the time a handler of the core runs because of the window. A handler
// runs to its end before the next event is handled, but a message box or a
// file dialog inside it runs an event loop of its own, in which the window's
// timer could fire and start a second handler in the middle of the first
// (the presence probe of tmrConnect would open and close the link in the
// middle of a transfer). The timer skips its ticks while a handler runs.
#pragma once

namespace zu10 {

class HandlerScope {
 public:
  HandlerScope() { ++depth_; }
  ~HandlerScope() { --depth_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
  static bool Running() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

}  // namespace zu10
