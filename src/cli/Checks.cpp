/*
 * Checks zu10's inputs and outputs from the system's facts about a path (type, size, volume and
 * index) and its access tests, before any file is opened. CheckInput and CheckOutput pass "-"
 * through unexamined. CheckOutput calls IsConfigurationFile to decide whether a forced replacement
 * suits the output's kind. An empty name is refused with kUsage, anything else with kFailure, and
 * the message starts with the path.
 */
#include "cli/Checks.h"

#include <cerrno>
#include <filesystem>

#include "cli/Zu10.h"
#include "codec/StoredFields.h"
#include "files/Ini.h"
#include "files/TextFile.h"
#include "ports/SystemFile.h"
#include "ports/SystemText.h"

namespace zu10::cli {

namespace {

using sys::PathInfo;
namespace fs = std::filesystem;

std::string Reason(int error) {
  return sys::ErrorText(error);
}

// Why a thing that is there is not an ordinary file; empty when it is one.
std::string NotOrdinary(const PathInfo& info) {
  if (info.type == fs::file_type::regular) return {};
  if (info.type == fs::file_type::directory) return "is a folder, not an ordinary file";
  return "not an ordinary file";
}

}  // namespace

std::optional<Refusal> CheckInput(const std::string& path, const std::string& what) {
  if (path.empty()) return Refusal{kUsage, "an empty " + what + " name"};
  if (path == "-") return std::nullopt;
  const PathInfo s = sys::InfoOf(path);
  if (s.error) return Refusal{kFailure, path + ": " + Reason(s.error)};
  if (std::string why = NotOrdinary(s); !why.empty()) return Refusal{kFailure, path + ": " + why};
  if (s.size > kLargestInput)
    return Refusal{kFailure, path + ": too large for a configuration file"};
  if (int error = sys::CanRead(path)) return Refusal{kFailure, path + ": " + Reason(error)};
  return std::nullopt;
}

bool IsConfigurationFile(const std::string& path) {
  const PathInfo s = sys::InfoOf(path);
  // A path that cannot be looked at, is not an ordinary file or is too large is never parsed.
  if (s.error || s.type != fs::file_type::regular || s.size > kLargestInput) return false;
  try {
    IniFile ini = IniFile::Load(path);
    // Either memory's section is enough; a file whose parsing throws counts as no configuration.
    return ini.HasSection(MemoryName(Memory::EEprom)) || ini.HasSection(MemoryName(Memory::Store));
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<Refusal> CheckOutput(const std::string& path, OutputKind kind, bool force,
                                   const std::vector<std::string>& inputs) {
  if (path.empty()) return Refusal{kUsage, "-o: an empty file name"};
  if (path == "-") return std::nullopt;
  const PathInfo s = sys::InfoOf(path);
  if (!s.error) {
    if (std::string why = NotOrdinary(s); !why.empty()) return Refusal{kFailure, path + ": " + why};
    for (const std::string& input : inputs) {
      if (input == "-") continue;
      const PathInfo in = sys::InfoOf(input);
      // Sameness goes by volume and file index, so two names for one file (a link, a relative
      // path) are caught; inputs that cannot be looked at are skipped.
      if (!in.error && in.volume == s.volume && in.index == s.index)
        return Refusal{kFailure, path + ": the same file as the input " + input};
    }
    // The same-file check comes before this, so --force never lets an output replace one of its
    // inputs.
    if (!force) return Refusal{kFailure, path + ": already exists (--force replaces it)"};
    const bool configuration = IsConfigurationFile(path);
    if (kind == OutputKind::Configuration && !configuration)
      return Refusal{kFailure, path + ": not a configuration file; it is left as it is"};
    if (kind == OutputKind::Report && configuration)
      return Refusal{kFailure, path + ": a configuration file; a report does not replace it"};
    if (int error = sys::CanWrite(path)) return Refusal{kFailure, path + ": " + Reason(error)};
    return std::nullopt;
  }
  // Any error other than "not there", such as a folder on the way that cannot be searched, refuses
  // with that error's text.
  if (s.error != ENOENT) return Refusal{kFailure, path + ": " + Reason(s.error)};
  // A new file: its folder must be there and take a new file.
  const fs::path folder = NativePath(path).parent_path();
  // A bare name such as "out.LC5" has no parent, so the current folder "." is checked.
  const std::string dir = folder.empty() ? "." : Utf8Path(folder);
  const PathInfo d = sys::InfoOf(dir);
  if (d.error) return Refusal{kFailure, path + ": " + Reason(d.error)};
  if (d.type != fs::file_type::directory) return Refusal{kFailure, path + ": " + Reason(ENOTDIR)};
  if (int error = sys::CanCreateIn(dir)) return Refusal{kFailure, path + ": " + Reason(error)};
  return std::nullopt;
}

}  // namespace zu10::cli
