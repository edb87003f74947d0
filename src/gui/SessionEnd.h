// The program ended from outside: SIGTERM, SIGHUP and SIGINT, and the end of
// the desktop session (the session manager's commit request, the
// application's last moments). Each ends the window as Exit does, so that the
// transmitter is never left in a test modulation. A signal handler only
// writes the signal's number into a pipe; the event loop reads it and runs
// the ending there.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zu10 {

class SessionEnd : public QObject {
 public:
  // onEnd runs once, in the event loop, at the first of these events.
  explicit SessionEnd(std::function<void()> onEnd, QObject* parent = nullptr);
  // Puts back the signal handlers that were there before.
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The signals that end the program.
  static const int kSignals[3];

 private:
  void End();

  std::function<void()> onEnd_;
  bool ended_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zu10
