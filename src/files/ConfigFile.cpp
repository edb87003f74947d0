/*
 * Moves a ConfigContent into and out of an IniFile. PutConfiguration writes the version value and
 * the three version lines as Windows-1252 text, then both memory images as hexadecimal text.
 * ReadConfiguration reads both images through ReadImage, checks the storage layout and then reads
 * the version lines, converting them back to UTF-8. ReadImage checks a whole "Contents" value
 * before it fills any byte, so a refused value throws ConfigFileFault and leaves bytes untouched.
 */
#include "files/ConfigFile.h"

#include <algorithm>

#include "codec/Cp1252.h"
#include "codec/EEpromLayout.h"
#include "codec/StoredFields.h"
#include "errors/ErrorReporter.h"
#include "files/Paths.h"

namespace zu10 {

namespace {

constexpr const char* kVersionSection = "Version";
constexpr const char* kVersionKey = "ZU10 Zez";
constexpr const char* kGeneralSection = "General";
constexpr const char* kContentsKey = "Contents";
// The two image sections are named by MemoryName, so they follow the memory names used by the
// codec.
const char* const kEEpromSection = MemoryName(Memory::EEprom);
const char* const kStoreSection = MemoryName(Memory::Store);

std::string VersionLineKey(int i) {
  return "Version Line " + std::to_string(i);
}

// Two characters per byte from Hex2, so count bytes give 2 * count characters.
std::string HexText(const uint8_t* bytes, int count) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) text += Hex2(bytes[i]);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Fills count bytes from the "Contents" of section, checking all of it first.
// Each byte is a pair of digits; a value one digit short still fills the last
// byte, from its single digit. Anything shorter, or any character that is not
// a hexadecimal digit in the part that is used, refuses the whole value.
void ReadImage(const IniFile& ini, const char* section, uint8_t* bytes, int count) {
  const std::string name = std::string("\"") + section + "\"";
  if (!ini.HasSection(section)) throw ConfigFileFault("the section " + name + " is missing");
  auto value = ini.Get(section, kContentsKey);
  if (!value) throw ConfigFileFault("the section " + name + " has no \"Contents\"");
  const size_t digits = static_cast<size_t>(count) * 2;
  // One digit short is allowed: count 2 needs 4 digits, so "ABC" (3 characters) passes, while "AB"
  // (2) is refused.
  if (value->size() < digits - 1)
    throw ConfigFileFault("the contents of " + name + " hold " + std::to_string(value->size()) +
                          " characters where " + std::to_string(digits) + " are needed");
  // Characters beyond 2 * count are neither checked nor used.
  const size_t used = std::min(value->size(), digits);
  for (size_t i = 0; i < used; ++i)
    if (HexDigit((*value)[i]) < 0)
      throw ConfigFileFault("the contents of " + name + " hold a character that is not a " +
                            "hexadecimal digit at position " + std::to_string(i + 1));
  for (size_t j = 0; j < static_cast<size_t>(count); ++j) {
    const size_t at = 2 * j;
    // With "ABC" and count 2, used is 3. Byte 0 takes 'A' and 'B' and becomes 0xAB. Byte 1 has
    // only 'C' at position 2, so it becomes 0x0C.
    bytes[j] = static_cast<uint8_t>(at + 1 < used ? HexDigit((*value)[at]) * 16 +
                                                        HexDigit((*value)[at + 1])
                                                  : HexDigit((*value)[at]));
  }
}

}  // namespace

const UnitModel* ModelOfPath(const std::string& path) {
  std::string name, folder, extension;
  if (!BreakDown(path, name, folder, extension)) return nullptr;
  return ModelOfExtension(extension);
}

void PutConfiguration(IniFile& ini, const std::string& versionValue, const ConfigContent& content) {
  // A failed conversion throws partway through, so keys already set for earlier values stay set in
  // ini.
  auto cp1252 = [](const std::string& utf8) {
    auto bytes = Utf8ToCp1252(utf8);
    if (!bytes)
      throw ZuError(kErrInvalid,
                    "\"" + utf8 + "\" holds a character that Windows-1252 cannot store");
    return *bytes;
  };
  ini.Set(kVersionSection, kVersionKey, cp1252(versionValue));
  for (int i = 0; i < 3; ++i)
    ini.Set(kGeneralSection, VersionLineKey(i),
            cp1252(content.versionLines[static_cast<size_t>(i)]));
  ini.Set(kEEpromSection, kContentsKey, HexText(content.eeprom.data(), kEEpromSize));
  ini.Set(kStoreSection, kContentsKey, HexText(content.store.data(), kStoreSize));
}

ConfigContent ReadConfiguration(const IniFile& ini) {
  ConfigContent c;
  ReadImage(ini, kEEpromSection, c.eeprom.data(), kEEpromSize);
  ReadImage(ini, kStoreSection, c.store.data(), kStoreSize);
  // The layout is checked only after both images are read whole, so a malformed image is reported
  // before an unknown layout.
  if (RecogniseLayout(c.eeprom) == Layout::Incompatible)
    throw ConfigFileFault(
        "its memory image carries a storage layout that this version of ZU10-Zez does not know");
  for (int i = 0; i < 3; ++i)
    c.versionLines[static_cast<size_t>(i)] =
        Cp1252ToUtf8(ProfileGetItem(ini, kGeneralSection, VersionLineKey(i), ""));
  return c;
}

std::string ProfileGetItem(const IniFile& ini, const std::string& section, const std::string& key,
                           const std::string& dflt) {
  std::string value;
  // Guard reports a failure under frmMain/ProfileGetItem; value then stays empty rather than
  // taking dflt.
  Guard("frmMain", "ProfileGetItem",
        [&] { value = ini.Get(section, key).value_or(dflt.substr(0, IniFile::kMaxValue)); });
  return value;
}

}  // namespace zu10
