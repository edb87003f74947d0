// bench-gui: times the Qt window.
//
//   bench-gui [PAIRS]
//
// 1. Start-up until the window is shown, and the memory held then, against
//    a bare Qt window of the same size showing an empty form, each measured
//    in fresh processes of this program started in pairs, a bare window then
//    the window (PAIRS pairs, default 21). The ratio is the median of the
//    pairs' ratios, with its quartiles: the two runs of a pair meet the
//    machine in the same state, where a slow spell moves both. The children
//    run on the processor the bench starts on, so that both windows meet
//    the same processor (the processors of a virtual machine may differ in
//    speed from one moment to the next).
// 2. Interpreting a full pair of unit images into the shown window (every
//    setting away from its default, the burglar-alarm scheme on): the
//    codec, every handler it runs and every widget update, then the repaint.
//
// Goals: start-up within 1.5x the bare window's time and 1.5x its memory;
// interpretation within 37.8 ms.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#ifdef __linux__
#include <sched.h>
#endif
#include <random>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "codec/Tables.h"
#include "gui/FormView.h"
#include "gui/Session.h"
#include "link/LinkTable.h"

namespace {

using bench::Median;
using bench::Quantile;

using Clock = std::chrono::steady_clock;

constexpr const char* kOffscreenScreen =
    R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
    R"( "logicalDpi": 96}]})";

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return kb;
}

// Keeps this process (and the children it starts) on the processor it runs
// on now; the processor's number, or -1 where that is not possible.
int StayOnThisProcessor() {
#ifdef __linux__
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cpu < 0) return -1;
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0 ? cpu : -1;
#else
  return -1;
#endif
}

// Runs the event loop until the window is on the screen (at most 10 s).
bool WaitExposed(QWidget& window) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
    if (Clock::now() > until) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Notes the first paint event of a window.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    painted |= e->type() == QEvent::Paint;
    return false;
  }
};

// Shows the window and waits for its first paint; prints the monotonic
// time then (ns), the resident memory (kB) and the window's size.
int ShowAndReport(QWidget& window) {
  FirstPaint paint(&window);
  window.show();
  if (!WaitExposed(window)) return 1;
  while (!paint.painted) QApplication::processEvents(QEventLoop::AllEvents, 10);
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::printf("%lld %ld %d %d\n", static_cast<long long>(ns), ResidentKb(), window.width(),
              window.height());
  std::fflush(stdout);
  return 0;
}

// argv[2] and argv[3]: the window's width and height.
int ChildBare(int argc, char** argv) {
  const int width = argc > 3 ? std::atoi(argv[2]) : 0, height = argc > 3 ? std::atoi(argv[3]) : 0;
  if (width <= 0 || height <= 0) return 2;
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.resize(width, height);
  return ShowAndReport(window);
}

int ChildWindow(int argc, char** argv) {
  const auto t0 = Clock::now();
  QApplication app(argc, argv);
  const auto t1 = Clock::now();
  zu10::OfflineSession session(zu10::NoUnitLinkSetting());
  const auto t2 = Clock::now();
  // Where the time goes, for whoever reads the child's error output.
  std::fprintf(stderr, "application %.1f ms, form and window %.1f ms\n",
               std::chrono::duration<double, std::milli>(t1 - t0).count(),
               std::chrono::duration<double, std::milli>(t2 - t1).count());
  return ShowAndReport(*session.window);
}

struct StartUp {
  std::vector<double> ms;
  std::vector<double> kb;
};

// Runs a child; `size` is the size of the window it showed.
bool RunChild(const QString& self, const QStringList& args, StartUp& into, QSize& size) {
  QProcess child;
  const auto start = Clock::now();
  child.start(self, args);
  if (!child.waitForFinished(60000) || child.exitCode() != 0) return false;
  long long shownNs = 0;
  long kb = 0;
  int width = 0, height = 0;
  if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %ld %d %d", &shownNs, &kb,
                  &width, &height) != 4)
    return false;
  size = QSize(width, height);
  const auto startNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  into.ms.push_back(static_cast<double>(shownNs - startNs) / 1e6);
  into.kb.push_back(static_cast<double>(kb));
  return true;
}

// Every setting away from its default: zone 9 arms the burglar alarm, zone 10
// is the tamper input, lists on random rows, check boxes random, RICs and
// messages (80 characters, suited to the pager type) filled.
void Configure(zu10::frmMain& f, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto select = [](zu10::ListBox& box, int32_t code) {
    for (int i = 0; i < box.count(); ++i)
      if (box.row(i).code == code) return box.setListIndex(i);
  };
  select(f.lstMode[8], zu10::kModeBAArmedClose);
  select(f.lstMode[9], zu10::kModeTamperClose);
  for (int k = 7; k >= 0; --k) f.lstMode[k].setListIndex(pick(f.lstMode[k].count()));
  for (const zu10::SettingEntry& e : zu10::Settings::Registry()) {
    const std::string name = e.name;
    if (name == "lstMode" || name == "txtTempCal") continue;
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      zu10::Control& c = e.get(f, k);
      if (auto* list = dynamic_cast<zu10::ListBox*>(&c)) list->setListIndex(pick(list->count()));
      if (auto* check = dynamic_cast<zu10::CheckBox*>(&c)) check->setValue(pick(2));
    }
  }
  for (const zu10::SettingEntry& e : zu10::Settings::Registry()) {
    const std::string name = e.name;
    if (name.rfind("txt", 0) != 0 || name == "txtTempCal") continue;
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      auto& text = dynamic_cast<zu10::TextBox&>(e.get(f, k));
      if (name.find("RIC") != std::string::npos) {
        const std::string n = std::to_string(pick(2000000));
        text.setText(std::string(7 - n.size(), '0') + n);
      } else {
        const std::string set = "0123456789AU -[]";
        std::string msg;
        for (int i = 0; i < 80; ++i)
          msg += set[static_cast<size_t>(pick(static_cast<int>(set.size())))];
        text.setText(msg);
      }
    }
  }
  zu10::PackEEprom(f);
  zu10::PackStore(f);
}

// Every setting's state as text.
std::vector<std::string> Snapshot(zu10::frmMain& f) {
  std::vector<std::string> out;
  for (const zu10::SettingEntry& e : zu10::Settings::Registry()) {
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      zu10::Control& c = e.get(f, k);
      if (auto* list = dynamic_cast<zu10::ListBox*>(&c)) out.push_back(list->text());
      if (auto* check = dynamic_cast<zu10::CheckBox*>(&c))
        out.push_back(std::to_string(check->value()));
      if (auto* text = dynamic_cast<zu10::TextBox*>(&c)) out.push_back(text->text());
    }
  }
  return out;
}

int Interpretation(int argc, char** argv) {
  QApplication app(argc, argv);
  zu10::OfflineSession session(zu10::NoUnitLinkSetting());
  zu10::frmMain& f = session.form;
  session.window->show();
  if (!WaitExposed(*session.window)) return 1;
  const QSize screen = session.window->screen()->size();
  std::printf("window %d x %d on a %d x %d screen\n", session.window->width(),
              session.window->height(), screen.width(), screen.height());
  session.window->view().BuildAll();  // every page's widgets take part
  f.SSTab1.setTab(zu10::kTabInputs);

  struct Images {
    zu10::EEprom eeprom;
    zu10::Store store;
  };
  std::vector<Images> images;
  for (uint32_t seed : {11u, 29u}) {
    f.ClearForm();
    Configure(f, seed);
    images.push_back({f.EEpromImage, f.StoreImage});
  }
  f.SSTab2.setTab(8);
  QApplication::processEvents();

  std::vector<std::vector<std::string>> states;
  std::vector<double> interpret, withPaint;
  for (int run = 0; run < 40; ++run) {
    const Images& im = images[static_cast<size_t>(run % 2)];
    f.EEpromImage = im.eeprom;
    f.StoreImage = im.store;
    const auto t0 = Clock::now();
    zu10::InterpretEEprom(f);
    zu10::InterpretStore(f);
    const auto t1 = Clock::now();
    QApplication::processEvents();  // the repaint of what changed
    const auto t2 = Clock::now();
    if (run < 2) states.push_back(Snapshot(f));
    if (run < 4) continue;  // warm-up
    interpret.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    withPaint.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
  }
  std::printf(
      "interpret full images into the shown window: median %.2f ms, max %.2f ms "
      "(goal <= 37.8 ms); with the repaint: median %.2f ms\n",
      Median(interpret), *std::max_element(interpret.begin(), interpret.end()), Median(withPaint));
  int changed = 0;
  for (size_t i = 0; i < states[0].size(); ++i) changed += states[0][i] != states[1][i];
  std::printf(
      "settings that change from one image to the other: %d of %zu; shared list models: "
      "%d\n",
      changed, states[0].size(), session.window->view().SharedListModels());
  return Median(interpret) <= 37.8 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--child-bare") return ChildBare(argc, argv);
  if (mode == "--child-window") return ChildWindow(argc, argv);

  // Without a display, both windows are shown on an offscreen screen of
  // 1280 x 1024, where the window fits whole as on an engineer's screen.
  // (The offscreen platform's own screen, 800 x 600, is smaller than the
  // window with its status bar: the window would open shrunk, with scroll
  // bars.) The children inherit the platform.
  QTemporaryDir screenDir;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!screenDir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(kOffscreenScreen) != qint64(std::strlen(kOffscreenScreen)) || !file.flush()) {
      std::fprintf(stderr, "bench-gui: cannot write the offscreen screen's settings\n");
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  }

  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const int cpu = StayOnThisProcessor();
  StartUp bare, window;
  QSize size;
  {
    QCoreApplication core(argc, argv);
    const QString exe = QCoreApplication::applicationFilePath();
    // A first run of the window, not counted, gives the bare window its size.
    StartUp first;
    bool ran = RunChild(exe, {"--child-window"}, first, size);
    const QStringList bareArgs{"--child-bare", QString::number(size.width()),
                               QString::number(size.height())};
    for (int i = 0; ran && i < runs; ++i) {
      QSize shown;
      ran = RunChild(exe, bareArgs, bare, shown) && shown == size &&
            RunChild(exe, {"--child-window"}, window, shown) && shown == size;
    }
    if (!ran) {
      std::fprintf(stderr, "a child run failed or showed a window of another size\n");
      return 1;
    }
  }
  const double tb = Median(bare.ms), tw = Median(window.ms);
  const double mb = Median(bare.kb), mw = Median(window.kb);
  std::vector<double> ratios;
  for (size_t i = 0; i < bare.ms.size(); ++i) ratios.push_back(window.ms[i] / bare.ms[i]);
  const double ratio = Median(ratios);
  std::printf("platform: %s, %d pairs of runs%s\n",
              qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                  ? "default"
                  : qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:configfile=")
                        ? "offscreen, a 1280 x 1024 screen"
                        : qgetenv("QT_QPA_PLATFORM").constData(),
              runs, cpu >= 0 ? qPrintable(QStringLiteral(" on processor %1").arg(cpu)) : "");
  std::printf(
      "start-up to shown (%d x %d): bare window %.1f ms, zu10-zez window %.1f ms (medians); "
      "ratio %.2f, quartiles %.2f to %.2f (goal <= 1.5)\n",
      size.width(), size.height(), tb, tw, ratio, Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  std::printf(
      "resident memory when shown: bare %.0f kB, zu10-zez %.0f kB, ratio %.2f "
      "(goal <= 1.5)\n",
      mb, mw, mw / mb);
  const int rc = Interpretation(argc, argv);
  return rc ? rc : (ratio <= 1.5 && mw / mb <= 1.5 ? 0 : 3);
}
