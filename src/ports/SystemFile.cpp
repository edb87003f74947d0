// The file calls of ports/SystemFile.h: POSIX and Win32 twins.
#include "ports/SystemFile.h"

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "ports/SystemText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace zu10::sys {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// The C library's number for the common Win32 errors; the others are kept as
// their negated Win32 code, which ErrorText turns into the system's text.
int ErrorNumber(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return -static_cast<int>(error);
  }
}

int LastError() {
  return ErrorNumber(::GetLastError());
}

// An open handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what is at path with the access asked for; a folder opens too
// (backup semantics), so that it can be told apart.
HANDLE OpenExisting(const std::string& path, DWORD access) {
  return ::CreateFileW(WideFromUtf8(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What an open handle is, and its identity and size.
PathInfo InfoOfHandle(HANDLE h) {
  PathInfo info;
  switch (::GetFileType(h)) {
    case FILE_TYPE_CHAR:
      info.type = fs::file_type::character;
      return info;
    case FILE_TYPE_PIPE:
      info.type = fs::file_type::fifo;
      return info;
    case FILE_TYPE_DISK:
      break;
    default:
      info.type = fs::file_type::unknown;
      return info;
  }
  BY_HANDLE_FILE_INFORMATION data{};
  if (!::GetFileInformationByHandle(h, &data)) {
    info.error = LastError();
    return info;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    info.type = fs::file_type::directory;
  else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
    info.type = fs::file_type::character;
  else
    info.type = fs::file_type::regular;
  info.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  info.volume = data.dwVolumeSerialNumber;
  info.index = (static_cast<unsigned long long>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
  return info;
}

}  // namespace

PathInfo InfoOf(const std::string& path) {
  // No access asked: only the file's attributes are read, whatever it is.
  Handle h(OpenExisting(path, 0));
  if (!h.ok()) {
    PathInfo info;
    info.error = LastError();
    info.type = info.error == ENOENT ? fs::file_type::not_found : fs::file_type::none;
    return info;
  }
  return InfoOfHandle(h.get());
}

ReadResult ReadOrdinaryFile(const std::string& path, size_t limit, std::string& bytes) {
  ReadResult r;
  bytes.clear();
  // What the path names is looked at before it is opened for reading, so
  // that nothing else is ever read (reading a device may act on it) ...
  const PathInfo before = InfoOf(path);
  r.error = before.error;
  r.type = before.type;
  if (r.error || r.type != fs::file_type::regular) return r;
  Handle h(OpenExisting(path, GENERIC_READ));
  if (!h.ok()) {
    r.error = LastError();
    return r;
  }
  // ... and again on what was opened, in case the path changed in between.
  const PathInfo opened = InfoOfHandle(h.get());
  r.error = opened.error;
  r.type = opened.type;
  if (r.error || r.type != fs::file_type::regular) return r;
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) {
      r.error = LastError();
      break;
    }
    if (n == 0) break;
    bytes.append(buf, n);
    if (bytes.size() > limit) {
      r.tooLarge = true;
      break;
    }
  }
  return r;
}

NewFile::~NewFile() {
  if (handle_) ::CloseHandle(handle_);
}

int NewFile::Create(const std::string& path) {
  HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  handle_ = h;
  return 0;
}

int NewFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD put = 0;
    if (!::WriteFile(handle_, bytes.data(), chunk, &put, nullptr)) return LastError();
    if (put == 0) return EIO;
    bytes.remove_prefix(put);
  }
  return 0;
}

int NewFile::SetPermissions(unsigned) {
  return 0;
}

int NewFile::Sync() {
  return ::FlushFileBuffers(handle_) ? 0 : LastError();
}

int NewFile::Close() {
  HANDLE h = handle_;
  handle_ = nullptr;
  return ::CloseHandle(h) ? 0 : LastError();
}

int MoveOver(const std::string& from, const std::string& to) {
  // One step: the old file is replaced, never first removed; the move is on
  // the disk when the call returns.
  return ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

int CanRead(const std::string& path) {
  Handle h(OpenExisting(path, GENERIC_READ));
  return h.ok() ? 0 : LastError();
}

int CanWrite(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  // Opening for writing changes nothing (no truncation) but tells the rights.
  Handle h(OpenExisting(path, GENERIC_WRITE));
  return h.ok() ? 0 : LastError();
}

int CanCreateIn(const std::string& folder) {
  // Windows tells a folder's rights only by its access rules; a file that
  // cannot be created there is refused when it is written.
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

bool Writable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

std::string CreateTemporaryFolder(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary folder (" + ec.message() + ")");
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = Utf8Path(base / NativePath(prefix + std::to_string(ProcessId()) + "-" +
                                                        std::to_string(++counter) + "-" +
                                                        std::to_string(::GetTickCount())));
    if (::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) return path;
    error = LastError();
    if (error != EEXIST) break;
  }
  throw std::runtime_error("cannot create a temporary folder: " + ErrorText(error));
}

unsigned long ProcessId() {
  return ::GetCurrentProcessId();
}

std::string ErrorText(int error) {
  if (error >= 0) return std::generic_category().message(error);
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(-error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n && text ? std::wstring(text, n) : std::wstring();
  if (text) ::LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.' ||
                           wide.back() == L' '))
    wide.pop_back();
  return wide.empty() ? "system error " + std::to_string(-error) : Utf8FromWide(wide);
}

#else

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

PathInfo InfoOf(const std::string& path) {
  PathInfo info;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    info.error = errno;
    info.type = errno == ENOENT ? fs::file_type::not_found : fs::file_type::none;
    return info;
  }
  info.type = TypeOf(st.st_mode);
  info.size = static_cast<unsigned long long>(st.st_size);
  info.volume = static_cast<unsigned long long>(st.st_dev);
  info.index = static_cast<unsigned long long>(st.st_ino);
  return info;
}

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

int MoveOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int CanRead(const std::string& path) {
  return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
}

int CanWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

int CanCreateIn(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

bool Writable(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

std::string CreateTemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary folder (" + ec.message() + ")");
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary folder: " + ErrorText(errno));
  return pattern;
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(::getpid());
}

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

#endif

}  // namespace zu10::sys
