// The few operating-system calls of the file layer: reading an ordinary file
// without ever waiting on something else, and writing a new file to the disk.
// Everything else about paths goes through std::filesystem; a port to another
// system replaces only SystemFile.cpp.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zu10::sys {

struct ReadResult {
  int error = 0;  // 0, or the system's error number when the file could not be read
  // What the path named, links followed. Only a regular file is read; opening
  // anything else never waits (a FIFO without a writer, a device).
  std::filesystem::file_type type = std::filesystem::file_type::none;
  bool tooLarge = false;  // the file holds more than the limit; bytes is then incomplete
};
// Reads the whole of the ordinary file at path into bytes.
ReadResult ReadOrdinaryFile(const std::string& path, size_t limit, std::string& bytes);

// A file created by this program, open for writing; closed (and left on the
// disk) when the object goes. Every call answers 0 or the system's error number.
class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Creates path; EEXIST when anything is there already.
  int Create(const std::string& path);
  int Write(std::string_view bytes);
  // Gives the file these permission bits (of std::filesystem::perms).
  int SetPermissions(unsigned bits);
  // Waits until the content is on the disk.
  int Sync();
  int Close();

 private:
  int fd_ = -1;
};

// True when this program may write to the existing file at path.
bool Writable(const std::string& path);
// The running program's process number, for names that no other run uses.
unsigned long ProcessId();
// The system's text for an error number.
std::string ErrorText(int error);

}  // namespace zu10::sys
