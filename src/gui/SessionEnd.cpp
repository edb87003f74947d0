/*
 * Turns termination signals and application shutdown into a single call of the end callback in the
 * event loop. On POSIX, a socket pair carries each signal's number from a minimal handler to a
 * socket notifier. The Qt commit-data and about-to-quit signals reach the same End, whose flag
 * lets only the first event run the callback.
 */
#include "gui/SessionEnd.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace zu10 {

const int SessionEnd::kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

#ifndef _WIN32
namespace {

// The pipe from the handler to the event loop: [0] is read, [1] written.
int pipe_[2] = {-1, -1};
struct sigaction previous_[3];

// Only what is safe in a signal handler: one write, errno kept.
extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(pipe_[1], &byte, 1);
  errno = saved;
}

}  // namespace
#endif

SessionEnd::SessionEnd(std::function<void()> onEnd, QObject* parent)
    : QObject(parent), onEnd_(std::move(onEnd)) {
#ifndef _WIN32
  // If socketpair fails, no handler is installed and notifier_ stays null, so only the
  // application's events end the session and the destructor does nothing.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipe_) == 0) {
    for (int fd : pipe_) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);  // a full pipe never blocks the handler
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      char byte = 0;
      [[maybe_unused]] const ssize_t n = ::read(pipe_[0], &byte, 1);
      End();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The old handlers are saved so that the destructor can put them back.
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
  }
#endif
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this] { End(); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { End(); });
  }
}

SessionEnd::~SessionEnd() {
#ifndef _WIN32
  if (notifier_) {
    // Handlers go back before the pipe closes, so no signal writes to a closed descriptor.
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    delete notifier_;
    for (int& fd : pipe_) {
      ::close(fd);
      fd = -1;
    }
  }
#endif
}

void SessionEnd::End() {
  if (ended_) return;
  ended_ = true;
  if (onEnd_) onEnd_();
}

}  // namespace zu10
