/*
 * Opens the file for appending, puts the whole text there with one write call, forces it to disk,
 * and closes it, answering the first error number met; the Windows and POSIX branches take the
 * same steps.
 */
#include "ports/DurableAppend.h"

#include <cerrno>

#include "ports/SystemText.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zu10::sys {

int AppendDurably(const std::string& path, const std::string& text) {
#ifdef _WIN32
  const int fd = ::_wopen(NativePath(path).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno;
  const int n = ::_write(fd, text.data(), static_cast<unsigned>(text.size()));
  // A short write sets no errno, so it is reported as EIO; for example, 10 of 40 bytes written
  // gives EIO.
  int error = n == static_cast<int>(text.size()) ? 0 : (n < 0 ? errno : EIO);
  if (!error && ::_commit(fd) != 0) error = errno;
  ::_close(fd);
  return error;
#else
  // O_APPEND puts the one write at the end even when several programs share
  // the file.
  const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ssize_t n;
  do {
    n = ::write(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  int error = n == static_cast<ssize_t>(text.size()) ? 0 : (n < 0 ? errno : EIO);
  // fsync runs only after a whole write, so an answer of 0 means the full text reached the disk.
  if (!error && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  return error;
#endif
}

}  // namespace zu10::sys
