// The unit's chip as a POSIX serial port, through the kernel's driver. (On
// Windows, ComDevice.cpp is this backend.)
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#ifdef __linux__
#include <linux/serial.h>
#endif
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "link/Backends.h"

namespace zu10 {

namespace {
namespace fs = std::filesystem;

std::string ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The USB device folder above a tty: the first folder, walking up from the
// tty's device link, that holds a "product" file; empty when none does.
fs::path UsbDeviceOf(const fs::path& ttyClassEntry) {
  std::error_code ec;
  fs::path dir = fs::canonical(ttyClassEntry / "device", ec);
  if (ec) return {};
  for (int up = 0; up < 4 && !dir.empty() && dir != dir.root_path(); ++up) {
    if (fs::exists(dir / "product", ec)) return dir;
    dir = dir.parent_path();
  }
  return {};
}

struct TtyUnit {
  std::string path, serial;
};

// The /dev/ttyUSB* whose USB product string equals product, in number order
// (ttyUSB0 before ttyUSB1, ttyUSB2 before ttyUSB10), with the chip's serial number.
std::vector<TtyUnit> TtyUnits(const std::string& product, const std::string& sysfsRoot,
                              const std::string& devRoot) {
  std::error_code ec;
  fs::path classDir = fs::path(sysfsRoot) / "class" / "tty";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(classDir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("ttyUSB", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::vector<TtyUnit> units;
  for (const auto& name : names) {
    const fs::path usb = UsbDeviceOf(classDir / name);
    if (usb.empty() || ReadFirstLine(usb / "product") != product) continue;
    units.push_back({(fs::path(devRoot) / name).string(), ReadFirstLine(usb / "serial")});
  }
  return units;
}

// ZU10_TTY_ROOT stands for the root folder when tests give the lookup a
// small tree of their own: sysfs under ROOT/sys, device nodes under ROOT/dev.
std::string UnderRoot(const char* folder) {
  const char* root = std::getenv("ZU10_TTY_ROOT");
  return root && *root ? (fs::path(root) / folder).string() : std::string("/") + folder;
}
std::string SysfsRoot() {
  return UnderRoot("sys");
}
std::string DevRoot() {
  return UnderRoot("dev");
}

bool BaudConstant(uint32_t baud, speed_t* out) {
  static const struct {
    uint32_t baud;
    speed_t constant;
  } kRates[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const auto& r : kRates) {
    if (r.baud == baud) {
      *out = r.constant;
      return true;
    }
  }
  return false;
}

class TtyDevice : public FtDevice {
 public:
  TtyDevice(std::string path, std::string serial)
      : path_(std::move(path)), serial_(std::move(serial)) {}
  ~TtyDevice() override { Close(); }

  FT_STATUS OpenEx(const std::string& description, uint32_t) override {
    if (fd_ >= 0) return FT_DEVICE_NOT_OPENED;
    std::string path = path_;
    if (path_ == "auto") {
      path.clear();
      for (const TtyUnit& unit : TtyUnits(description, SysfsRoot(), DevRoot())) {
        if (!serial_.empty() && unit.serial != serial_) continue;
        path = unit.path;
        break;
      }
    }
    if (path.empty()) return FT_DEVICE_NOT_FOUND;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return FT_DEVICE_NOT_FOUND;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
      ::close(fd);
      return FT_DEVICE_NOT_FOUND;
    }
    // Raw bytes both ways; reads return at once and poll() waits for them.
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
    // Writes block until the driver has taken the byte.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The chip's input is emptied here, once at open, as every backend does:
    // whatever the port held from before this open is not an answer. It is
    // never emptied before a command; an answer is whatever arrives next.
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    overruns_ = Overruns();
    return FT_OK;
  }

  FT_STATUS SetBaudRate(uint32_t baud) override {
    speed_t speed;
    if (!BaudConstant(baud, &speed)) return FT_INVALID_BAUD_RATE;
    return Modify([&](termios& t) {
      ::cfsetispeed(&t, speed);
      ::cfsetospeed(&t, speed);
    });
  }

  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override {
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (wordLength < 5 || wordLength > 8 || (stopBits != 0 && stopBits != 2) || parity > 2)
      return FT_INVALID_PARAMETER;
    return Modify([&](termios& t) {
      t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD)) | kSizes[wordLength - 5];
      if (stopBits == 2) t.c_cflag |= CSTOPB;
      if (parity == 1) t.c_cflag |= PARENB | PARODD;
      if (parity == 2) t.c_cflag |= PARENB;
    });
  }

  FT_STATUS SetFlowControl(uint16_t flow, uint8_t, uint8_t) override {
    return Modify([&](termios& t) {
      t.c_cflag &= ~CRTSCTS;
      t.c_iflag &= ~(IXON | IXOFF | IXANY);
      if (flow == 0x0100) t.c_cflag |= CRTSCTS;
      if (flow == 0x0400) t.c_iflag |= IXON | IXOFF;
    });
  }

  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t) override {
    if (fd_ < 0) return FT_INVALID_HANDLE;
    readTimeoutMs_ = readMs;
    return FT_OK;
  }

  // The event character only shortens the chip's latency; a serial port
  // delivers every byte as it comes.
  FT_STATUS SetChars(uint8_t, uint8_t, uint8_t, uint8_t) override {
    return fd_ < 0 ? FT_INVALID_HANDLE : FT_OK;
  }

  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    if (written) *written = 0;
    if (fd_ < 0) return FT_INVALID_HANDLE;
    const auto* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, p + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return FT_IO_ERROR;
      done += static_cast<uint32_t>(n);
    }
    if (written) *written = done;
    return FT_OK;
  }

  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (fd_ < 0) return FT_INVALID_HANDLE;
    auto* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    const uint64_t deadline = SteadyNowMs() + readTimeoutMs_;
    // The port is gone (unplugged, or its driver let go of it): what came
    // before is kept, and the read fails at once when nothing did.
    auto ended = [&] {
      if (read) *read = done;
      return done ? FT_OK : FT_IO_ERROR;
    };
    bool hungUp = false;
    while (done < count) {
      ssize_t n = ::read(fd_, p + done, count - done);
      if (n > 0) {
        done += static_cast<uint32_t>(n);
        continue;
      }
      if (n < 0 && errno != EINTR && errno != EAGAIN) return ended();
      // With VMIN and VTIME 0 a read answers 0 while no byte waits; after a
      // hang-up it answers 0 for ever while poll reports POLLHUP (with
      // POLLIN and POLLERR on a USB serial port that was unplugged).
      if (hungUp) return ended();
      const uint64_t now = SteadyNowMs();
      if (now >= deadline) break;
      pollfd pfd{fd_, POLLIN, 0};
      int r = ::poll(&pfd, 1, static_cast<int>(deadline - now));
      if (r < 0 && errno != EINTR) return ended();
      // The bytes still waiting at the port are read first, then the read ends.
      if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) hungUp = true;
    }
    if (read) *read = done;
    return FT_OK;
  }

  FT_STATUS Close() override {
    if (fd_ < 0) return FT_INVALID_HANDLE;
    ::close(fd_);
    fd_ = -1;
    return FT_OK;
  }

  uint64_t NowMs() override { return SteadyNowMs(); }

  // The serial driver counts the overruns that its chip reported (an FTDI
  // chip's status bytes say when its buffer lost bytes) and those of its own
  // buffer: a count that grew since the last look means bytes were lost on
  // the way to this program. A port that keeps no count (a pseudo-terminal)
  // never reports one.
  bool TakeOverrun() override {
    const long now = Overruns();
    const bool grew = now >= 0 && overruns_ >= 0 && now > overruns_;
    if (now >= 0) overruns_ = now;
    return grew;
  }

 private:
  long Overruns() const {
#ifdef __linux__
    serial_icounter_struct count{};
    if (fd_ >= 0 && ::ioctl(fd_, TIOCGICOUNT, &count) == 0)
      return static_cast<long>(count.overrun) + count.buf_overrun;
#endif
    return -1;
  }

  template <class F>
  FT_STATUS Modify(F&& change) {
    if (fd_ < 0) return FT_INVALID_HANDLE;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return FT_IO_ERROR;
    change(t);
    return ::tcsetattr(fd_, TCSANOW, &t) == 0 ? FT_OK : FT_IO_ERROR;
  }

  std::string path_;
  std::string serial_;  // with "auto": only the port of this chip
  int fd_ = -1;
  uint32_t readTimeoutMs_ = 0;
  long overruns_ = -1;  // the driver's count of overruns when last looked at
};
}  // namespace

std::string FindTtyByProduct(const std::string& product, const std::string& sysfsRoot,
                             const std::string& devRoot) {
  const auto units = TtyUnits(product, sysfsRoot, devRoot);
  return units.empty() ? std::string() : units.front().path;
}

std::vector<UnitPort> ListTtyUnits(const std::string& description) {
  std::vector<UnitPort> ports;
  for (const TtyUnit& unit : TtyUnits(description, SysfsRoot(), DevRoot()))
    ports.push_back({std::string(kTtyLinkName) + ":" + unit.path, unit.serial, unit.path});
  return ports;
}

std::vector<LinkFailure> ExplainTty(const std::string& path, const std::string& description,
                                    const std::string& serial) {
  const std::string link = std::string(kTtyLinkName) + ":" + path;
  std::vector<std::string> paths;
  if (path != "auto") {
    paths.push_back(path);
  } else {
    for (const TtyUnit& unit : TtyUnits(description, SysfsRoot(), DevRoot()))
      if (serial.empty() || unit.serial == serial) paths.push_back(unit.path);
    if (paths.empty())
      return {{link,
               "no serial port whose USB product is \"" + description + "\"" +
                   (serial.empty() ? "" : " and serial number " + serial),
               ""}};
  }
  std::vector<LinkFailure> failures;
  for (const std::string& p : paths) {
    const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    const int error = errno;
    if (error == EACCES) {
      // Joining the group of the port's device file helps only when that
      // group may read and write it; root's group is no group to join. A
      // node that no such group may open (crw------- root root, as the
      // kernel makes it without a udev rule) needs the rule.
      std::string fix = kUdevFix;
      struct stat st {};
      constexpr mode_t kGroupRw = S_IRGRP | S_IWGRP;
      if (::stat(p.c_str(), &st) == 0 && st.st_gid != 0 && (st.st_mode & kGroupRw) == kGroupRw)
        if (const struct group* g = ::getgrgid(st.st_gid)) {
          const std::string team = g->gr_name;
          fix = "add your user to the group " + team +
                ", which may open serial ports (sudo usermod -aG " + team +
                " $USER), and log in again; or " + kUdevFix;
        }
      failures.push_back({link, "permission denied on " + p, fix, true});
    } else if (error == EBUSY) {
      failures.push_back(
          {link, p + " is held by another program", "close the program that uses it", true});
    } else {
      failures.push_back({link, p + ": " + std::strerror(error), ""});
    }
  }
  return failures;
}

std::unique_ptr<FtDevice> MakeTtyDevice(const std::string& path, const std::string& serial) {
  return std::make_unique<TtyDevice>(path, serial);
}

}  // namespace zu10

#endif  // _WIN32
