// Who owns each byte of the two memories: every field of a layout, with its
// place, its width and the setting it stores (or the fixed content it holds).
// The layout tables of EEpromLayout.cpp and StoreLayout.cpp give these rows;
// diff, set and apply ask them instead of guessing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/Image.h"

namespace zu10 {

// The two memories, named as the configuration files' sections name them.
enum class Memory { EEprom, Store };
const char* MemoryName(Memory memory);  // "EEprom" or "SerialEEprom"

struct StoredField {
  Memory memory = Memory::EEprom;
  int offset = 0;
  int width = 1;        // bytes
  uint32_t mask = 0;    // the field's bits of the little-endian value; 0: all of them
  std::string setting;  // the setting's control name; empty for fixed content
  int zone = -1;        // zone index 0 to 9 of a zone setting; -1 otherwise
  std::string content;  // what fixed content is: "layout marker", "unused", ...

  // How show names the setting ("name", "name[zone]" with zones from 1), or
  // the fixed content.
  std::string Key() const;
  bool Holds(int at) const { return at >= offset && at < offset + width; }
  // The field's bits in the byte at `at` (0 when the field does not hold it).
  uint8_t BitsAt(int at) const;
};

// The fields of one memory: the main EEPROM under a layout (all 512 bytes of
// the file) or the message store (all 4096 bytes of the file).
std::vector<StoredField> EEpromFields(bool oldLayout);
std::vector<StoredField> StoreFields(bool oldLayout);
inline std::vector<StoredField> Fields(Memory memory, bool oldLayout) {
  return memory == Memory::EEprom ? EEpromFields(oldLayout) : StoreFields(oldLayout);
}

// The fields that own any of `bits` of the byte at `at`.
std::vector<const StoredField*> OwnersOf(const std::vector<StoredField>& fields, int at,
                                         uint8_t bits = 0xFF);

// Whether two images hold the same value in a field (its bits only).
template <class Image>
bool SameStored(const StoredField& f, const Image& a, const Image& b) {
  for (int at = f.offset; at < f.offset + f.width; ++at) {
    const auto i = static_cast<size_t>(at);
    if (((a[i] ^ b[i]) & f.BitsAt(at)) != 0) return false;
  }
  return true;
}

// Copies a field's bits from one image into another.
template <class Image>
void CopyStored(const StoredField& f, const Image& from, Image& to) {
  for (int at = f.offset; at < f.offset + f.width; ++at) {
    const auto i = static_cast<size_t>(at);
    const uint8_t bits = f.BitsAt(at);
    to[i] = static_cast<uint8_t>((to[i] & ~bits) | (from[i] & bits));
  }
}

}  // namespace zu10
