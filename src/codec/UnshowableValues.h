// The stored values that interpreting an image reports as errors, found from
// the image alone by walking its layout table: no settings, no window and no
// error reporter. zu10 warns about them where it moves images as they are
// (read, write), and a window's open names them.
#pragma once

#include <string>
#include <vector>

#include "codec/Image.h"

namespace zu10 {

// What is wrong with a stored value.
enum class StoredFault {
  // A four-byte value whose top byte has its high bit: as the signed number
  // the unit keeps it is negative, below every row of its list. Interpreting
  // reports an overflow for it and reads 0 instead.
  Overflow,
};

struct UnshowableValue {
  std::string setting;  // show's key: "name" or "name[zone]", zones from 1
  int offset = 0;       // the field's first byte in the main image
  StoredFault fault = StoredFault::Overflow;
};

// The values of the main image that interpreting it reports as errors, one
// for each error, in the order of their bytes, under the layout the image's
// marker names. None for an image of neither layout: it is not interpreted.
// The message store gives none: every byte of a call record reads as
// something the window can show or names among the unread values.
std::vector<UnshowableValue> UnshowableValues(const EEprom& image);

}  // namespace zu10
