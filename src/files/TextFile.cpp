#include "files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace fs = std::filesystem;

namespace {

std::string Reason(int err) {
  return std::generic_category().message(err);
}

[[noreturn]] void Fail(const std::string& reason) {
  throw ZuError(kErrInvalid, reason);
}

// Closes a descriptor and removes the temporary file unless released.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Closes the descriptor; false (errno set) when the close failed.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Release() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// Opens a new, unique file in folder whose name starts with a dot and the
// target's name, so that it is recognisable and hidden in listings.
TempFile CreateBeside(const fs::path& target) {
  static unsigned counter = 0;
  fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // a string literal + a temporary string.
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
    name.append(".").append(std::to_string(++counter)).append(".tmp");
    fs::path tmp = folder.empty() ? fs::path(name) : folder / name;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TempFile(fd, tmp.string());
    if (errno != EEXIST) Fail("a new file cannot be created in its folder (" + Reason(errno) + ")");
  }
  Fail("no free temporary name in its folder");
}

}  // namespace

std::string ReadWholeFile(const std::string& path, size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(Reason(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail("it is a folder, not a file");
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Fail(Reason(err));
    }
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > limit) {
      ::close(fd);
      Fail("it is larger than " + std::to_string(limit) + " bytes");
    }
  }
  ::close(fd);
  return bytes;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void ReplaceFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) Fail("no file name was given");
  fs::path target(path);
  std::error_code ec;
  // Replace what a link points to, not the link itself.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::read_symlink(target, ec);
    if (ec) Fail("the link cannot be followed (" + ec.message() + ")");
    target = resolved.is_absolute() ? resolved : target.parent_path() / resolved;
  }
  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) Fail("a folder of that name is in the way");
  if (existed && !S_ISREG(old.st_mode)) Fail("it is not an ordinary file");
  // Renaming would replace a read-only file too; refuse it as writing into it would.
  if (existed && ::access(target.c_str(), W_OK) != 0) Fail("the file is read-only");

  TempFile tmp = CreateBeside(target);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(tmp.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("writing failed (" + Reason(errno) + ")");
    }
    done += static_cast<size_t>(n);
  }
  if (existed && ::fchmod(tmp.fd(), old.st_mode & 07777) != 0)
    Fail("the permissions cannot be kept (" + Reason(errno) + ")");
  if (::fsync(tmp.fd()) != 0) Fail("writing failed (" + Reason(errno) + ")");
  if (!tmp.Close()) Fail("writing failed (" + Reason(errno) + ")");
  if (::rename(tmp.path().c_str(), target.c_str()) != 0)
    Fail("the new file cannot take the old one's place (" + Reason(errno) + ")");
  tmp.Release();
}

std::string WriteFailureMessage(const std::string& what, const std::string& path,
                                const std::string& reason) {
  return "The " + what + " \"" + path + "\" could not be written: " + reason +
         ".\n\nA file that was there before is unchanged.";
}

}  // namespace zu10
