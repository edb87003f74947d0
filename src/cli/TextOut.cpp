/*
 * Makes text printable. Printable walks UTF-8 sequence by sequence, copying whole valid ones and
 * turning control bytes and invalid bytes into \xHH. ReportForStandardOutput first turns a
 * Windows-1252 report's CR LF into LF, then converts it to UTF-8.
 */
#include "cli/TextOut.h"

#include "codec/Cp1252.h"

namespace zu10::cli {

namespace {

std::string Hex(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  // Two upper-case hex digits, e.g. 27 gives "\x1B".
  return std::string("\\x") + digits[(value >> 4) & 15] + digits[value & 15];
}

// The length of the UTF-8 sequence that starts at i, 0 when none does.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte sets the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; each following
  // byte must be 10xxxxxx and within the string.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
  return n;
}

}  // namespace

std::string Printable(const std::string& utf8, bool keepLineEnds) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = SequenceLength(utf8, i);
    if (n == 0) {
      out += Hex(b);
      ++i;
      continue;
    }
    if (n == 1) {
      if ((b < 0x20 && !(keepLineEnds && b == '\n')) || b == 0x7F)
        out += Hex(b);
      else
        out += static_cast<char>(b);
      ++i;
      continue;
    }
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    // Only the second byte is shown, so U+0085 (C2 85) prints as \x85.
    if (b == 0xC2 && next < 0xA0)
      out += Hex(next);
    else
      out.append(utf8, i, n);
    i += n;
  }
  return out;
}

std::string ReportForStandardOutput(const std::string& cp1252) {
  std::string lf;
  lf.reserve(cp1252.size());
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone CR stays and Printable escapes it as \x0D.
    if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') continue;
    lf += cp1252[i];
  }
  return Printable(Cp1252ToUtf8(lf), true);
}

}  // namespace zu10::cli
