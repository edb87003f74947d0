// The message store layout: one call record per pager call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/Model.h"
#include "codec/StoredFields.h"

namespace zu10 {

// One pager call in the message store: its fields, one byte per Windows-1252
// character and without separators, at these places from the record's start.
struct CallRecord {
  static constexpr int kType = 0;  // "A" alphanumeric or "N" numeric
  static constexpr int kBaud = 1;  // "N" 512, "F" 1200, "V" 2400
  static constexpr int kRIC = 2;   // seven decimal digits
  static constexpr int kRICLength = 7;
  static constexpr int kFunc = 9;  // "A" to "D"
  static constexpr int kMsg = 10;  // the message, up to 80 characters
  static constexpr int kMsgLength = 80;
  static constexpr int kWidth = 96;  // bytes written per record, zero-filled
};

constexpr int kStoreMarkerAt = 2944;  // the layout marker in the store

// Where a call's record sits.
struct StoreSlot {
  int offset;
  CallRef call;
  std::string name;  // "zone 4 NO", "zone 4 NC", "Battery", "In-service", "Reset"
};
// Every call's slot, in the order the store is packed and interpreted: for
// each zone the NO page (128 x z) then the NC page (1280 + 128 x z), then the
// battery-low (2560), in-service (2688) and reset (2816) calls.
std::vector<StoreSlot> StoreSlots(Settings& s);

// Builds StoreImage from the call settings. False when it failed (reported
// under "PackStore"), for instance a character without a Windows-1252 byte.
bool PackStore(Model& m);
// Sets every call setting from StoreImage, pager type before message. Every
// record is read: a function byte that names no function leaves that call's
// function as it was and names the call in m.Unread.calls; RIC bytes that
// give no seven-digit RIC are shown as they read and named in m.Unread.rics.
// False when the store could not be interpreted (reported under
// "InterpretStore").
bool InterpretStore(Model& m);

// Writes text (Windows-1252 bytes) at offset as a field of width bytes: cut to
// width, zero-filled after it; a text of exactly width gets no terminator.
void WriteStoreString(Store& image, int offset, const std::string& text, int width);
// The bytes from offset up to the first zero byte, at most maxLength of them.
std::string GetStoreString(const Store& image, int offset, int maxLength);
// Row positions of the type ("N" 1, else 0), baud ("F" 1, "V" 2, else 0) and
// function (the byte less "A", not checked) lists for the byte at offset.
int GetType(const Store& image, int offset);
int GetBaud(const Store& image, int offset);
int GetFunc(const Store& image, int offset);
// The seven bytes at offset as a decimal number; the bytes are not checked
// for being digits.
int32_t GetRIC(const Store& image, int offset);

}  // namespace zu10
