#include "cli/Checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/Zu10.h"
#include "files/Ini.h"
#include "files/TextFile.h"

namespace zu10::cli {

namespace {

// What stat tells of a path (links followed), or errno's reason.
struct Status {
  bool there = false;
  struct stat st {};
  int error = 0;
};

Status StatOf(const std::string& path) {
  Status s;
  if (::stat(path.c_str(), &s.st) == 0) {
    s.there = true;
  } else {
    s.error = errno;
  }
  return s;
}

std::string Reason(int error) {
  return std::strerror(error);
}

// Why a thing that is there is not an ordinary file; empty when it is one.
std::string NotOrdinary(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "is a folder, not an ordinary file";
  return "not an ordinary file";
}

}  // namespace

std::optional<Refusal> CheckInput(const std::string& path, const std::string& what) {
  if (path.empty()) return Refusal{kUsage, "an empty " + what + " name"};
  if (path == "-") return std::nullopt;
  Status s = StatOf(path);
  if (!s.there) return Refusal{kFailure, path + ": " + Reason(s.error)};
  if (std::string why = NotOrdinary(s.st); !why.empty()) return Refusal{kFailure, path + ": " + why};
  if (static_cast<unsigned long long>(s.st.st_size) > kLargestInput)
    return Refusal{kFailure, path + ": too large for a configuration file"};
  if (::access(path.c_str(), R_OK) != 0) return Refusal{kFailure, path + ": " + Reason(errno)};
  return std::nullopt;
}

bool IsConfigurationFile(const std::string& path) {
  Status s = StatOf(path);
  if (!s.there || !S_ISREG(s.st.st_mode) ||
      static_cast<unsigned long long>(s.st.st_size) > kLargestInput)
    return false;
  try {
    IniFile ini = IniFile::Load(path);
    return ini.HasSection("EEprom") || ini.HasSection("SerialEEprom");
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<Refusal> CheckOutput(const std::string& path, OutputKind kind, bool force,
                                   const std::vector<std::string>& inputs) {
  if (path.empty()) return Refusal{kUsage, "-o: an empty file name"};
  if (path == "-") return std::nullopt;
  Status s = StatOf(path);
  if (s.there) {
    if (std::string why = NotOrdinary(s.st); !why.empty())
      return Refusal{kFailure, path + ": " + why};
    for (const std::string& input : inputs) {
      if (input == "-") continue;
      Status in = StatOf(input);
      if (in.there && in.st.st_dev == s.st.st_dev && in.st.st_ino == s.st.st_ino)
        return Refusal{kFailure, path + ": the same file as the input " + input};
    }
    if (!force) return Refusal{kFailure, path + ": already exists (--force replaces it)"};
    const bool configuration = IsConfigurationFile(path);
    if (kind == OutputKind::Configuration && !configuration)
      return Refusal{kFailure, path + ": not a configuration file; it is left as it is"};
    if (kind == OutputKind::Report && configuration)
      return Refusal{kFailure, path + ": a configuration file; a report does not replace it"};
    if (::access(path.c_str(), W_OK) != 0) return Refusal{kFailure, path + ": " + Reason(errno)};
    return std::nullopt;
  }
  if (s.error != ENOENT) return Refusal{kFailure, path + ": " + Reason(s.error)};
  // A new file: its folder must be there and take a new file.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::string dir = folder.empty() ? "." : folder.string();
  Status d = StatOf(dir);
  if (!d.there) return Refusal{kFailure, path + ": " + Reason(d.error)};
  if (!S_ISDIR(d.st.st_mode)) return Refusal{kFailure, path + ": " + Reason(ENOTDIR)};
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return Refusal{kFailure, path + ": " + Reason(errno)};
  return std::nullopt;
}

}  // namespace zu10::cli
