// Serves a simulated unit on a pseudo-terminal in real time: what a program
// writes to the terminal's device reaches the unit, paced at the unit's baud
// rate, and the unit's answers come back at the same pace. Used by the
// zu10-sim-pty tool and by the serial-port test.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sim/SimUnit.h"

namespace zu10 {

class PtyServer {
 public:
  explicit PtyServer(SimConfig config);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pseudo-terminal; false (with errno's text in error) on failure.
  bool Open(std::string& error);
  // The device path a client opens, e.g. /dev/pts/3.
  const std::string& path() const { return path_; }

  // Serves until Stop (from another thread or a signal handler).
  void Run();
  void Stop() { stop_ = true; }
  // Run on a background thread; Join waits for it after Stop.
  void Start();
  void Join();

  // The unit; lock() while touching it when the server is running.
  SimUnit& unit() { return unit_; }
  std::mutex& lock() { return mutex_; }

 private:
  uint64_t NowUs() const;

  SimUnit unit_;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int master_ = -1;
  int slave_ = -1;  // held open so that the terminal stays up between clients
  std::string path_;
  uint64_t startNs_ = 0;
};

}  // namespace zu10
