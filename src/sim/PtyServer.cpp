// POSIX pseudo-terminals only; Windows has none.
#ifndef _WIN32
#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace zu10 {

namespace {
uint64_t SteadyNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
constexpr uint64_t kIdleWaitUs = 20000;  // how often a stop request is noticed
constexpr uint64_t kEarlyUs = 250;
}  // namespace

PtyServer::PtyServer(SimConfig config) : unit_(std::move(config)), startNs_(SteadyNs()) {}

PtyServer::~PtyServer() {
  Stop();
  Join();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

uint64_t PtyServer::NowUs() const {
  return (SteadyNs() - startNs_) / 1000;
}

bool PtyServer::Open(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(master_);
  if (!name) {
    error = std::strerror(errno);
    return false;
  }
  path_ = name;
  slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Raw until a client sets the line up itself: no echo, no line editing.
  termios t{};
  ::tcgetattr(slave_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave_, TCSANOW, &t);
  return true;
}

void PtyServer::Run() {
  std::vector<uint8_t> batch;
  uint64_t lastArrivalUs = 0;
  uint8_t buffer[512];
  while (!stop_) {
    // Everything the unit has ready goes out now; the next byte sets the wait.
    uint64_t waitUs = kIdleWaitUs;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      const uint64_t now = NowUs();
      batch.clear();
      while (auto next = unit_.Peek()) {
        if (next->readyUs > now) {
          waitUs = std::min(waitUs, next->readyUs - now);
          break;
        }
        batch.push_back(next->byte);
        unit_.Pop();
        if (batch.size() >= sizeof buffer) {
          waitUs = 0;
          break;
        }
      }
    }
    size_t sent = 0;
    while (sent < batch.size() && !stop_) {
      ssize_t n = ::write(master_, batch.data() + sent, batch.size() - sent);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      } else {
        pollfd out{master_, POLLOUT, 0};
        ::poll(&out, 1, 10);
      }
    }
    pollfd in{master_, POLLIN, 0};
    // Timers wake late on a busy machine: sleep until shortly before the next
    // byte is due and watch the clock for the rest.
    waitUs = waitUs > kEarlyUs ? waitUs - kEarlyUs : 0;
    timespec timeout{static_cast<time_t>(waitUs / 1000000),
                     static_cast<long>(waitUs % 1000000) * 1000};
    if (::ppoll(&in, 1, &timeout, nullptr) <= 0 || !(in.revents & POLLIN)) continue;
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    std::lock_guard<std::mutex> guard(mutex_);
    // The bytes reach the unit one wire time apart, as over a serial line.
    const uint64_t now = NowUs();
    for (ssize_t i = 0; i < n; ++i) {
      lastArrivalUs = std::max(lastArrivalUs, now) + unit_.ByteUs();
      unit_.Receive(buffer[i], lastArrivalUs);
    }
  }
}

void PtyServer::Start() {
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void PtyServer::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zu10

#endif  // _WIN32
