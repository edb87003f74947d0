// POSIX implementation of the file layer's system calls.
#include "files/SystemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zu10::sys {

namespace fs = std::filesystem;

namespace {

fs::file_type TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return fs::file_type::regular;
  if (S_ISDIR(mode)) return fs::file_type::directory;
  if (S_ISFIFO(mode)) return fs::file_type::fifo;
  if (S_ISCHR(mode)) return fs::file_type::character;
  if (S_ISBLK(mode)) return fs::file_type::block;
  if (S_ISSOCK(mode)) return fs::file_type::socket;
  return fs::file_type::unknown;
}

}  // namespace

ReadResult ReadOrdinaryFile(const std::string& path, size_t limit, std::string& bytes) {
  ReadResult r;
  bytes.clear();
  // What the path names is looked at before it is opened, so that nothing
  // else is ever opened (opening a device may act on it) ...
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    r.error = errno;
    r.type = errno == ENOENT ? fs::file_type::not_found : fs::file_type::none;
    return r;
  }
  r.type = TypeOf(st.st_mode);
  if (r.type != fs::file_type::regular) return r;
  // ... and again on what was opened, in case the path changed in between.
  // Without waiting: a FIFO put there meanwhile must not block the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.error = errno;
    return r;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = errno;
    r.type = r.error ? fs::file_type::none : TypeOf(st.st_mode);
    ::close(fd);
    return r;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = errno;
      break;
    }
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > limit) {
      r.tooLarge = true;
      break;
    }
  }
  ::close(fd);
  return r;
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
}

int NewFile::Create(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd_ >= 0 ? 0 : errno;
}

int NewFile::Write(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int NewFile::SetPermissions(unsigned bits) {
  return ::fchmod(fd_, static_cast<mode_t>(bits & 07777)) == 0 ? 0 : errno;
}

int NewFile::Sync() {
  return ::fsync(fd_) == 0 ? 0 : errno;
}

int NewFile::Close() {
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

bool Writable(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(::getpid());
}

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

}  // namespace zu10::sys
