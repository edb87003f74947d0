/*
 * Reads and writes little-endian words and longs in the main image, reporting range errors and
 * overflows under module frmMain and then returning 0 or stopping early; it also formats
 * upper-case hexadecimal, dumps bytes 0 to 511 as text and computes a 16-bit check value byte by
 * byte.
 */
#include "codec/Image.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "frmMain";

void RangeError(const char* procedure, int offset) {
  Reporter().ReportError({kErrRange, "Subscript out of range (offset " + std::to_string(offset) + ")",
                          "ZU10-Zez"},
                         0, kModule, procedure);
}
void OverflowError(const char* procedure) {
  Reporter().ReportError({kErrOverflow, "Overflow", "ZU10-Zez"}, 0, kModule, procedure);
}
// Offset 512, the spare byte, passes, so a long may start at 509.
bool InImage(int offset) { return offset >= 0 && offset <= 512; }
}  // namespace

int32_t GetEEpromWord(const EEprom& image, int offset) {
  if (!InImage(offset) || !InImage(offset + 1)) {
    RangeError("GetEEpromWord", offset);
    return 0;
  }
  // Bytes 0x34 then 0x12 give 0x1234.
  return image[offset] + 256 * image[offset + 1];
}

int32_t GetEEpromLong(const EEprom& image, int offset) {
  if (!InImage(offset) || !InImage(offset + 3)) {
    RangeError("GetEEpromLong", offset);
    return 0;
  }
  // A top byte of 0x80 or more would overflow the int32_t sum.
  if (image[offset + 3] >= 0x80) {
    OverflowError("GetEEpromLong");
    return 0;
  }
  return image[offset] + 256 * image[offset + 1] + 65536 * image[offset + 2] +
         16777216 * image[offset + 3];
}

void PutEEpromWord(EEprom& image, int offset, int32_t value) {
  if (!InImage(offset)) {
    RangeError("PutEEpromWord", offset);
    return;
  }
  // Stored before the later checks, so a range error at offset + 1 or a value outside 0 to 65535
  // still leaves the low byte changed.
  image[offset] = static_cast<uint8_t>(value & 255);
  if (!InImage(offset + 1)) {
    RangeError("PutEEpromWord", offset);
    return;
  }
  if (value < 0 || value > 65535) {
    OverflowError("PutEEpromWord");
    return;
  }
  image[offset + 1] = static_cast<uint8_t>((value & ~255) / 256);
}

void PutEEpromLong(EEprom& image, int offset, int32_t value) {
  // Each byte is (value / 256^i) AND 255 with truncation toward zero, so a
  // negative value is not stored as its two's complement.
  const int32_t divisors[4] = {1, 256, 65536, 16777216};
  for (int i = 0; i < 4; ++i) {
    // Checked byte by byte, so bytes before the first bad offset are already written.
    if (!InImage(offset + i)) {
      RangeError("PutEEpromLong", offset);
      return;
    }
    image[offset + i] = static_cast<uint8_t>((value / divisors[i]) & 255);
  }
}

std::string Hex2(int value) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), d[value & 15]);
    // The unsigned shift ends a negative value after eight digits; 10 gives 0A, and 0x1AB stays
    // 1AB, padded but never cut.
    value = static_cast<int>(static_cast<unsigned>(value) >> 4);
  } while (value != 0);
  while (s.size() < 2) s.insert(s.begin(), '0');
  return s;
}

std::string Hex4(int value) {
  std::string s = Hex2(value);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

std::string DisplayEEprom(const EEprom& image) {
  std::string out;
  out.reserve(16 * (6 + 32 * 3 + 1));
  for (int row = 0; row < 16; ++row) {
    out += Hex4(row * 32);
    out += ':';
    for (int i = 0; i < 32; ++i) {
      out += ' ';
      out += Hex2(image[row * 32 + i]);
    }
    out += "\n";
  }
  return out;
}

uint16_t crc_ccitt_update(uint16_t crc, uint8_t byte) {
  uint8_t b = static_cast<uint8_t>(byte ^ (crc & 0xFF));
  b = static_cast<uint8_t>(b ^ ((b & 0x0F) << 4));
  return static_cast<uint16_t>(((static_cast<uint16_t>(b) << 8) | (crc >> 8)) ^ (b >> 4) ^
                               (static_cast<uint16_t>(b) << 3));
}

uint16_t BlockCrc(const uint8_t* data, size_t count) {
  // With count 0 the start value 0xFFFF is the result.
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < count; ++i) crc = crc_ccitt_update(crc, data[i]);
  return crc;
}

}  // namespace zu10
