// The two unit images, their multi-byte accessors and hexadecimal text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zu10 {

// Copy of the unit's main EEPROM (bytes 0 to 511; 512 is a spare).
using EEprom = std::array<uint8_t, 513>;
// Copy of the unit's serial EEPROM, the message store (0 to 4095; 4096 spare).
using Store = std::array<uint8_t, 4097>;

constexpr int kEEpromSize = 512;        // bytes filed and transferred (old layout)
constexpr int kStoreSize = 4096;        // bytes filed and transferred (old layout)
constexpr int kPersistentStart = 448;   // PersistentImage: 448 to 511, current layout
constexpr int kCurrentStoreSize = 3840; // store bytes transferred, current layout

// What the unit's transfers move under a layout (old: firmware "1.14").
// A read moves the main block, the store block and, under the current
// layout, the PersistentImage as a block of its own; a write and a verify
// move the main and store blocks only. Writes go in packets of kPacketSize.
constexpr int kPacketSize = 64;
constexpr int MainBlockSize(bool old) { return old ? kEEpromSize : kPersistentStart; }
constexpr int StoreBlockSize(bool old) { return old ? kStoreSize : kCurrentStoreSize; }
constexpr int PersistentBlockSize(bool old) { return old ? 0 : kEEpromSize - kPersistentStart; }
// Bytes counted by the progress of a read (4608 / 4352) and of a write or verify (4608 / 4288).
constexpr int ReadTotal(bool old) {
  return MainBlockSize(old) + StoreBlockSize(old) + PersistentBlockSize(old);
}
constexpr int WriteTotal(bool old) { return MainBlockSize(old) + StoreBlockSize(old); }

// Little-endian accessors on the main image. Range errors and overflows are
// reported (ReportError under the accessor's name) and give the stated result.
int32_t GetEEpromWord(const EEprom& image, int offset);
int32_t GetEEpromLong(const EEprom& image, int offset);
void PutEEpromWord(EEprom& image, int offset, int32_t value);
void PutEEpromLong(EEprom& image, int offset, int32_t value);

// Upper-case hexadecimal, zero-padded to two / four digits.
std::string Hex2(int value);
std::string Hex4(int value);

// A dump of bytes 0 to 511: sixteen rows of 32 bytes, each "OOOO: XX XX ...".
std::string DisplayEEprom(const EEprom& image);

// One step of the block check value (CRC-16/MCRF4XX, start 0xFFFF).
uint16_t crc_ccitt_update(uint16_t crc, uint8_t byte);
uint16_t BlockCrc(const uint8_t* data, size_t count);

}  // namespace zu10
