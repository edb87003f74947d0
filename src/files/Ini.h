// An INI profile in memory: "[section]" lines, each followed by its
// "key=value" lines. Reading and writing behave like the platform's profile
// functions: section and key names match without regard to letter case, a
// value is read without the blanks around it (at most kMaxValue characters),
// writing a key replaces its value in place, adds a missing key at the end of
// its section and a missing section at the end of the file, and leaves every
// other line as it was. Text is bytes (the files are Windows-1252); lines are
// written with CR LF ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zu10 {

class IniFile {
 public:
  // The longest value a read gives back; longer values are cut.
  static constexpr size_t kMaxValue = 8192;

  IniFile() = default;
  // Splits text into lines; CR LF, LF and a lone CR each end a line. A
  // leading UTF-8 byte-order mark is skipped (and kept for Serialise).
  static IniFile Parse(std::string_view text);
  // The largest file Load accepts: far beyond any profile, small enough that
  // a wrong choice of file cannot exhaust memory.
  static constexpr size_t kMaxFile = 16 * 1024 * 1024;
  // Reads and parses a whole file; throws ZuError when it cannot be read or is
  // larger than kMaxFile.
  static IniFile Load(const std::string& path);

  // The lines joined with CR LF, each line ended, after the byte-order mark
  // when the parsed text began with one.
  std::string Serialise() const;
  // Writes the profile to path through a temporary file beside it (see
  // ReplaceFile); throws ZuError when it cannot be written.
  void Save(const std::string& path) const;

  bool HasSection(std::string_view section) const;
  // The value of key in section, without surrounding blanks; nothing when the
  // section or key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Sets key in section to value. Throws ZuError for a name or value that
  // would break the file's structure (line ends, "=" in a key, "]" in a section).
  void Set(std::string_view section, std::string_view key, std::string_view value);

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // First line of the section's header, or lines_.size() when missing.
  size_t FindSection(std::string_view section) const;
  // One past the section's last line (the next header or the end).
  size_t SectionEnd(size_t header) const;
  std::vector<std::string> lines_;
  bool bom_ = false;
};

}  // namespace zu10
