// The rules of a pager call's fields, written once for the window and the
// command line: which RICs the unit can page, and what a message may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/StoreLayout.h"

namespace zu10 {

// A RIC is stored in seven decimal digits.
constexpr std::size_t kRICDigits = CallRecord::kRICLength;
// The RICs the unit pages: 0 to kMaxRIC, without the reserved ranges.
constexpr int32_t kMaxRIC = 2097151;
struct RICRange {
  int32_t first, last;
};
constexpr RICRange kReservedRICs[2] = {{2007664, 2007671}, {2045056, 2045063}};

// Whether the unit can page this RIC.
constexpr bool PagingRIC(long long ric) {
  if (ric < 0 || ric > kMaxRIC) return false;
  for (const RICRange& r : kReservedRICs)
    if (ric >= r.first && ric <= r.last) return false;
  return true;
}

// A message holds at most this many characters, each with a Windows-1252 byte.
constexpr std::size_t kMaxMessage = CallRecord::kMsgLength;

// Whether a numeric pager shows this character: digits, "A", "U", blank,
// "-", "[" and "]".
constexpr bool NumericPagerCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'A' || c == U'U' || c == U' ' || c == U'-' ||
         c == U'[' || c == U']';
}

}  // namespace zu10
