// bench-window-load: Reads and Verifies through the window, as its buttons
// run them (the progress bar repainted as the bytes come), over the ftdi
// link to an emulated FT232R that holds 256 bytes for the host as a real one
// does, while a busy loop shares the one processor the window runs on.
//
//   bench-window-load [--runs N] [--no-busy]
//
// The program runs itself again under the stand-in libusb (one chip,
// serial=A1,rx-buffer=256) on Qt's offscreen platform, then pins itself and
// its busy loop to the processor it started on. Prints, for N Reads and N
// Verifies (default 30 each, alternating), how many failed and with which
// kind of failure. A Write first gives the unit the window's settings.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "gui/Session.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* KindName(zu10::FailureKind kind) {
  using K = zu10::FailureKind;
  switch (kind) {
    case K::NoDevice:
      return "no device";
    case K::NoAnswer:
      return "no answer";
    case K::TimeOut:
      return "time-out";
    case K::Overrun:
      return "overrun";
    case K::BadCheckValue:
      return "bad check value";
    case K::VerifyMismatch:
      return "verify mismatch";
    case K::BadIdentification:
      return "bad identification";
    default:
      return "other";
  }
}

struct Tally {
  int runs = 0;
  int failed = 0;
  double seconds = 0;
  std::map<std::string, int> kinds;
  void Add(const zu10::CommandOutcome& outcome, double s) {
    ++runs;
    seconds += s;
    if (outcome.done()) return;
    ++failed;
    ++kinds[outcome.result == zu10::CommandResult::Cancelled ? "cancelled"
                                                             : KindName(outcome.kind)];
  }
  void Print(const char* what) const {
    std::printf("%-8s %d of %d failed", what, failed, runs);
    for (const auto& [kind, count] : kinds) std::printf("; %s %d", kind.c_str(), count);
    std::printf(" (%.2f s each)\n", runs ? seconds / runs : 0.0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 30;
  bool busy = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--no-busy") {
      busy = false;
    } else {
      std::fprintf(stderr, "usage: bench-window-load [--runs N] [--no-busy]\n");
      return 2;
    }
  }
  // The stand-in libusb must be there before the program starts.
  if (!std::getenv("ZU10_USB_EMU")) {
    setenv("LD_PRELOAD", ZU10_USB_EMU_LIBRARY, 1);
    setenv("ZU10_USB_EMU", "serial=A1,rx-buffer=256", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("ZU10_USB_EMU_UNPLUG_AFTER");
    execv("/proc/self/exe", argv);
    std::perror("bench-window-load: exec");
    return 1;
  }

  // One processor for the window and the busy loop.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  pid_t spinner = -1;
  if (busy) {
    spinner = fork();
    if (spinner == 0) {
      for (unsigned long n = 0;; ++n) asm volatile("" : "+r"(n));
    }
  }

  QApplication app(argc, argv);
  Tally reads, verifies;
  {
    zu10::OfflineSession session("ftdi");
    session.window->show();
    app.processEvents();
    zu10::frmMain& form = session.form;
    // Each button's outcome, passed on to what the window does with it.
    zu10::CommandOutcome last;
    auto shown = form.CommandFinished;
    form.CommandFinished = [&](zu10::frmMain::Command c, int index,
                               const zu10::CommandOutcome& outcome) {
      last = outcome;
      if (shown) shown(c, index, outcome);
    };
    // A first whole Write gives the unit what the window packs, which the
    // Verifies then compare (and the Reads bring back).
    bool primed = false;
    for (int i = 0; i < 10 && !primed; ++i) {
      form.cmdPut_Click();
      primed = last.done();
    }
    if (!primed) std::fprintf(stderr, "bench-window-load: no whole Write in 10 tries\n");
    for (int i = 0; i < runs; ++i) {
      // Write leaves the window marked unsaved: the Read may drop it.
      if (form.Modified()) session.dialogs.answers.push_back(zu10::Answer::Discard);
      auto start = Clock::now();
      form.cmdGet_Click();
      reads.Add(last, std::chrono::duration<double>(Clock::now() - start).count());
      app.processEvents();
      start = Clock::now();
      form.cmdVerify_Click();
      verifies.Add(last, std::chrono::duration<double>(Clock::now() - start).count());
      app.processEvents();
    }
  }
  if (spinner > 0) {
    kill(spinner, SIGKILL);
    waitpid(spinner, nullptr, 0);
  }
  std::printf("window over ftdi, chip rx-buffer=256, %s\n",
              busy ? "a busy loop on the same processor" : "no busy loop");
  reads.Print("Read");
  verifies.Print("Verify");
  return 0;
}
