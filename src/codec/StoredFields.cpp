/*
 * Finds the fields owning given bits of a byte by testing each field's mask byte there, and names
 * fields and memories.
 */
#include "codec/StoredFields.h"

namespace zu10 {

const char* MemoryName(Memory memory) {
  return memory == Memory::EEprom ? "EEprom" : "SerialEEprom";
}

std::string StoredField::Key() const {
  if (setting.empty()) return content;
  return zone < 0 ? setting : setting + "[" + std::to_string(zone + 1) + "]";
}

uint8_t StoredField::BitsAt(int at) const {
  if (!Holds(at)) return 0;
  if (mask == 0) return 0xFF;
  // Mask byte i covers offset + i: mask 0x0F00 at offset 10 gives 0x0F for byte 11; mask 0 claims
  // every bit.
  return static_cast<uint8_t>(mask >> (8 * (at - offset)));
}

std::vector<const StoredField*> OwnersOf(const std::vector<StoredField>& fields, int at,
                                         uint8_t bits) {
  std::vector<const StoredField*> owners;
  for (const StoredField& f : fields)
    if ((f.BitsAt(at) & bits) != 0) owners.push_back(&f);
  return owners;
}

}  // namespace zu10
