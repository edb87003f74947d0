/*
 * Converts text between UTF-8, Unicode code points and Windows-1252 bytes. Utf8ToCp1252 decodes
 * with DecodeUtf8 and maps each code point through Cp1252Byte; Cp1252ToUtf8 maps each byte through
 * the same table for bytes 0x80 to 0x9F and then encodes with EncodeUtf8, so both directions rest
 * on one table.
 */
#include "codec/Cp1252.h"

namespace zu10 {

namespace {
// Code points of bytes 0x80 to 0x9F; 0 where Windows-1252 has no character.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

std::optional<unsigned char> Cp1252Byte(char32_t cp) {
  // Code points below 0x80 and from 0xA0 to 0xFF are their own byte; only 0x80 to 0x9F needs the
  // table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  // The five undefined bytes map to their C1 control points and back.
  if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<unsigned char>(cp);
  return std::nullopt;
}

std::optional<std::u32string> DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of continuation bytes: 110xxxxx is 1, 1110xxxx is 2, 11110xxx
    // is 3; a stray continuation byte or any other lead fails.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0) return std::nullopt;
    // The mask keeps the lead byte's payload bits. For example, "é" is C3 A9: n is 1, so cp is C3
    // & 1F = 3, and the loop then makes (3 << 6) | 29 = E9.
    char32_t cp = n == 0 ? c : (c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) {
      // A sequence cut off by the end of the string fails the whole decode.
      if (i + static_cast<size_t>(k) >= s.size()) return std::nullopt;
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(const std::string& utf8) {
  auto cps = DecodeUtf8(utf8);
  if (!cps) return std::nullopt;
  std::string out;
  out.reserve(cps->size());
  for (char32_t cp : *cps) {
    auto b = Cp1252Byte(cp);
    // One character without a byte fails the whole text; no partial result is returned.
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::u32string cps;
  cps.reserve(bytes.size());
  for (unsigned char b : bytes) {
    char32_t cp = b;
    // A byte whose table entry is 0 keeps its own value, which Cp1252Byte maps back to the same
    // byte.
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) cp = kHigh[b - 0x80];
    cps.push_back(cp);
  }
  return EncodeUtf8(cps);
}

size_t Utf8Length(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace zu10
