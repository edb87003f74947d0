// Link benchmark: a full Read and a full Write of the current layout through
// the unit protocol and the serial-port backend, with no window, against the simulated unit served on a
// pseudo-terminal and paced like the real line (115200 baud, 10 bits a byte).
// The goal is 1.05 times the wire time, plus the unit's packet write time for
// the Write.
//
//   bench-link [--runs N] [--packet-ms MS] [--normal-priority]
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "codec/Image.h"
#include "errors/ErrorReporter.h"
#include "link/Backends.h"
#include "link/FtDevice.h"
#include "link/UnitProtocol.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "sim/PtyServer.h"

namespace {

constexpr double kBaud = 115200;
constexpr double kByteSeconds = 10 / kBaud;
constexpr bool kOld = false;                            // the current layout
constexpr int kReadBytes = zu10::ReadTotal(kOld) + 3 * 2;  // 4358 with the check values
constexpr int kPackets = zu10::WriteTotal(kOld) / zu10::kPacketSize;  // 67, each stored by the unit
constexpr int kWriteBytes = 1 + zu10::WriteTotal(kOld);               // 4289, with "!"
constexpr int kAcks = 1 + kPackets;                                   // 68

// Asks for real-time scheduling of the calling thread, so that other work on
// the machine does not stretch the round trips being measured.
bool RealTime() {
  sched_param p{};
  p.sched_priority = sched_get_priority_min(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

double Seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints the runs and the median against the limit; true when within it.
bool Report(const char* name, std::vector<double> times, double wire, double limit) {
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("%-5s runs:", name);
  for (double t : times) std::printf(" %.4f", t);
  std::printf(
      " s\n%-5s measured %.4f s (median), wire time %.4f s, limit %.4f s, ratio %.3f of limit -> "
      "%s\n",
      name, median, wire, limit, median / limit, median <= limit ? "OK" : "SLOW");
  return median <= limit;
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  double packetMs = 5;
  bool normalPriority = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--normal-priority")
      normalPriority = true;
    else if (arg == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--packet-ms" && i + 1 < argc)
      packetMs = std::atof(argv[++i]);
  }

  zu10::SimConfig config;
  config.baud = static_cast<uint32_t>(kBaud);
  config.packetWriteMs = packetMs;
  zu10::PtyServer server(config);
  std::string error;
  if (!server.Open(error)) {
    std::fprintf(stderr, "bench-link: no pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  const bool realTime = !normalPriority && RealTime();  // the server's thread inherits it
  server.Start();

  zu10::ScriptedDialogs dialogs;
  zu10::FixedClock clock;
  zu10::GlobalErrorHandlerCreate(&dialogs, &clock, "");
  zu10::Reporter().traceEnabled = false;
  zu10::FTDI usb(zu10::MakeTtyDevice(server.path()));
  zu10::UnitProtocol unit(usb);
  bool connected = unit.Open().done() && unit.Probe().done() && unit.Identify().done();
  unit.Close();
  if (!connected) {
    std::fprintf(stderr, "bench-link: the simulated unit did not connect\n");
    return 1;
  }
  std::printf("Simulated unit on %s, %.0f baud, %.1f ms to store a packet, %s scheduling\n",
              server.path().c_str(), kBaud, packetMs, realTime ? "real-time" : "normal");

  // Each transfer is timed alone, after its identification, as the window runs it.
  bool allDone = true;
  auto transfer = [&](const std::function<zu10::LinkOutcome()>& body) {
    unit.Open();
    unit.Identify();
    zu10::LinkOutcome outcome;
    const double t = Seconds([&] { outcome = body(); });
    unit.Close();
    allDone = allDone && outcome.done();
    return t;
  };
  // The terminal's own round trip, for judging the Write's 68 round trips.
  std::vector<double> probes;
  unit.Open();
  for (int i = 0; i < 50; ++i) probes.push_back(Seconds([&] { unit.Probe(); }));
  unit.Close();
  std::sort(probes.begin(), probes.end());
  zu10::EEprom eeprom{};
  zu10::Store store{};
  std::vector<double> reads, writes;
  for (int r = 0; r < runs; ++r)
    reads.push_back(transfer([&] { return unit.Read(eeprom, store, kOld, nullptr); }));
  for (int r = 0; r < runs; ++r)
    writes.push_back(transfer([&] { return unit.Write(eeprom, store, kOld, nullptr); }));

  server.Stop();
  server.Join();
  if (!allDone || !dialogs.boxes.empty()) {
    std::fprintf(stderr, "bench-link: a transfer failed\n");
    for (const auto& b : dialogs.boxes)
      std::fprintf(stderr, "bench-link: message: %s\n", b.text.c_str());
    return 1;
  }

  const double readWire = kReadBytes * kByteSeconds;
  const double writeWire = (kWriteBytes + kAcks) * kByteSeconds;
  const double packetSeconds = kPackets * packetMs / 1000;
  std::printf("Read  %d bytes received; Write %d bytes sent, %d acknowledgements\n", kReadBytes,
              kWriteBytes, kAcks);
  std::printf("Probe round trip (2 wire bytes, %.0f us) median %.0f us, slowest %.0f us\n",
              2e6 * kByteSeconds, probes[probes.size() / 2] * 1e6, probes.back() * 1e6);
  const bool readOk = Report("Read", reads, readWire, 1.05 * readWire);
  const bool writeOk = Report("Write", writes, writeWire, 1.05 * writeWire + packetSeconds);
  zu10::GlobalErrorHandlerDestroy();
  return readOk && writeOk ? 0 : 3;
}
