// The few operating-system calls under the program's files: reading an
// ordinary file without ever waiting on something else, writing a new file
// to the disk, putting it in the place of an old one, and what is at a path.
// POSIX calls on POSIX systems, wide-character Win32 calls on Windows; file
// names are UTF-8. Everything else about paths goes through std::filesystem.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zu10::sys {

// Every call that can fail answers 0 or an error number: the C library's
// (ENOENT, EACCES, ...), which also stands for the same Win32 errors, so that
// callers and messages read the same on every system.

struct ReadResult {
  int error = 0;  // 0, or the error number when the file could not be read
  // What the path named, links followed. Only a regular file is read; opening
  // anything else never waits (a FIFO without a writer, a device).
  std::filesystem::file_type type = std::filesystem::file_type::none;
  bool tooLarge = false;  // the file holds more than the limit; bytes is then incomplete
};
// Reads the whole of the ordinary file at path into bytes.
ReadResult ReadOrdinaryFile(const std::string& path, size_t limit, std::string& bytes);

// What is at a path, links followed.
struct PathInfo {
  int error = 0;  // 0 when something is there; ENOENT when nothing is
  std::filesystem::file_type type = std::filesystem::file_type::none;
  unsigned long long size = 0;
  // Two paths with the same pair name the same file.
  unsigned long long volume = 0, index = 0;
};
PathInfo InfoOf(const std::string& path);

// A file created by this program, open for writing; closed (and left on the
// disk) when the object goes.
class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Creates path; EEXIST when anything is there already.
  int Create(const std::string& path);
  int Write(std::string_view bytes);
  // Gives the file these permission bits (of std::filesystem::perms); Windows
  // keeps none: a new file takes its folder's access rules there.
  int SetPermissions(unsigned bits);
  // Waits until the content is on the disk.
  int Sync();
  int Close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // a Win32 HANDLE; null when closed
#else
  int fd_ = -1;
#endif
};

// Puts the file at from in the place of to in one step, replacing what was
// there (rename(2); MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows).
int MoveOver(const std::string& from, const std::string& to);

// 0 when this program may read the existing file at path.
int CanRead(const std::string& path);
// 0 when this program may write to the existing file at path (on Windows: it
// has no read-only attribute and opens for writing).
int CanWrite(const std::string& path);
// 0 when this program may create files in the existing folder at path.
int CanCreateIn(const std::string& folder);
// True when this program may write to the existing file at path.
bool Writable(const std::string& path);

// A new, empty folder of a unique name starting with prefix in the system's
// temporary folder, open to its owner only; throws std::runtime_error when it
// cannot be made.
std::string CreateTemporaryFolder(const std::string& prefix);

// The running program's process number, for names that no other run uses.
unsigned long ProcessId();
// The system's text for an error number.
std::string ErrorText(int error);

}  // namespace zu10::sys
