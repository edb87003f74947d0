// The configuration file's content: the unit's three identification lines
// and both memory images as hexadecimal text, in four INI sections. Knows
// nothing of the window; the File commands move the content in and out.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "codec/Image.h"
#include "codec/UnitModels.h"
#include "files/Ini.h"

namespace zu10 {

// The model a file belongs to, told only by the extension of its path
// (case-sensitive, see ModelOfExtension); null when it names none.
const UnitModel* ModelOfPath(const std::string& path);

// The largest configuration file that is opened, by the window and by
// zu10 alike: far beyond any real one (about 19 KB), so that a wrong file is
// refused before it fills the memory.
constexpr std::size_t kLargestConfigurationFile = 1024 * 1024;

struct ConfigContent {
  std::array<std::string, 3> versionLines;  // UTF-8
  EEprom eeprom{};
  Store store{};
};

// A file that cannot be loaded whole; what() says what is wrong with it.
class ConfigFileFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the four sections in their order: "Version" ("ZU10 Zez" =
// versionValue), "General" (the three "Version Line n"), "EEprom" and
// "SerialEEprom" ("Contents" = bytes 0-511 / 0-4095, two upper-case
// hexadecimal digits each). Other sections and keys of ini stay.
void PutConfiguration(IniFile& ini, const std::string& versionValue, const ConfigContent& content);

// Reads and checks the whole content: both image sections present, enough
// hexadecimal digits (a value one digit short gives its last byte from that
// single digit), nothing but hexadecimal digits in the part that is used, and
// a layout marker that this program knows. Throws ConfigFileFault.
// Missing version lines read as empty.
ConfigContent ReadConfiguration(const IniFile& ini);

// The value of key in section (at most IniFile::kMaxValue characters);
// dflt when the key is missing.
std::string ProfileGetItem(const IniFile& ini, const std::string& section, const std::string& key,
                           const std::string& dflt);

}  // namespace zu10
