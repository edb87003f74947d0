#include "codec/StoreLayout.h"

#include <algorithm>
#include <cstdlib>

#include "codec/Cp1252.h"
#include "codec/EEpromLayout.h"
#include "codec/KeepStored.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";
constexpr int kNOSlots = 0, kNCSlots = 1280, kSlot = 128;
constexpr int kBtySlot = 2560, kSrvSlot = 2688, kRstSlot = 2816;

// The record's text in the store's code page: type, baud, RIC, function and
// message joined without separators.
std::string RecordText(const CallRef& call) {
  std::string text;
  text += static_cast<char>(call.Type.itemData());
  text += static_cast<char>(call.Baud.itemData());
  text += call.RIC.text();
  text += static_cast<char>('A' + call.Func.listIndex());
  text += call.Msg.text();
  auto bytes = Utf8ToCp1252(text);
  if (!bytes)
    throw ZuError(kErrInvalid, "The call of " + call.RIC.name() +
                                   " holds a character that the message store cannot hold");
  return *bytes;
}

// The number with at least seven digits, zero-filled on the left.
std::string FormatRIC(int32_t ric) {
  std::string digits = std::to_string(std::abs(static_cast<int64_t>(ric)));
  if (digits.size() < CallRecord::kRICLength)
    digits.insert(0, CallRecord::kRICLength - digits.size(), '0');
  return (ric < 0 ? "-" : "") + digits;
}

uint8_t ByteAt(const Store& image, int offset) {
  return image.at(static_cast<size_t>(offset));
}

// Runs a helper under its own name; a failure gives the result 0.
template <class T>
T Trap(const char* procedure, const std::function<T()>& body) {
  T result{};
  Guard(kModule, procedure, [&] { result = body(); });
  return result;
}

}  // namespace

namespace {

// One call record of the store: where it sits, the kind of call (its
// controls are named after it: lstNOType, txtNORIC, ...), its zone (-1 for a
// unit-wide call) and how the user knows it.
struct Slot {
  int offset;
  const char* kind;
  int zone;
  std::string name;
};

// Every record, in the order the store is packed and interpreted.
std::vector<Slot> Slots() {
  std::vector<Slot> slots;
  for (int z = 0; z < 10; ++z) {
    const std::string zone = "zone " + std::to_string(z + 1);
    slots.push_back({kNOSlots + kSlot * z, "NO", z, zone + " NO"});
    slots.push_back({kNCSlots + kSlot * z, "NC", z, zone + " NC"});
  }
  slots.push_back({kBtySlot, "Bty", -1, "Battery"});
  slots.push_back({kSrvSlot, "Srv", -1, "In-service"});
  slots.push_back({kRstSlot, "Rst", -1, "Reset"});
  return slots;
}

CallRef CallOf(Settings& s, const Slot& slot) {
  const std::string kind = slot.kind;
  if (kind == "NO") return s.NO(slot.zone).call();
  if (kind == "NC") return s.NC(slot.zone).call();
  if (kind == "Bty") return s.BtyCall();
  if (kind == "Srv") return s.SrvCall();
  return s.RstCall();
}

}  // namespace

std::vector<StoreSlot> StoreSlots(Settings& s) {
  std::vector<StoreSlot> slots;
  for (const Slot& slot : Slots()) slots.push_back({slot.offset, CallOf(s, slot), slot.name});
  return slots;
}

std::vector<StoredField> StoreFields(bool) {
  std::vector<StoredField> fields;
  auto add = [&](int offset, int width, std::string setting, int zone, const char* content) {
    StoredField f;
    f.memory = Memory::Store;
    f.offset = offset;
    f.width = width;
    f.setting = std::move(setting);
    f.zone = zone;
    f.content = content;
    fields.push_back(std::move(f));
  };
  // The record's fields, then the rest of its 128 bytes, which stay 0.
  constexpr int kRecordEnd = CallRecord::kMsg + CallRecord::kMsgLength;
  for (const Slot& slot : Slots()) {
    const std::string k = slot.kind;
    const int b = slot.offset;
    add(b + CallRecord::kType, 1, "lst" + k + "Type", slot.zone, "");
    add(b + CallRecord::kBaud, 1, "lst" + k + "Baud", slot.zone, "");
    add(b + CallRecord::kRIC, CallRecord::kRICLength, "txt" + k + "RIC", slot.zone, "");
    add(b + CallRecord::kFunc, 1, "lst" + k + "Func", slot.zone, "");
    add(b + CallRecord::kMsg, CallRecord::kMsgLength, "txt" + k + "Msg", slot.zone, "");
    add(b + kRecordEnd, kSlot - kRecordEnd, "", -1, "unused");
  }
  add(kStoreMarkerAt, 4, "", -1, "layout marker");
  add(kStoreMarkerAt + 4, kStoreSize - kStoreMarkerAt - 4, "", -1, "unused");
  return fields;
}

void WriteStoreString(Store& image, int offset, const std::string& text, int width) {
  Guard(kModule, "WriteStoreString", [&] {
    const int length = std::min(static_cast<int>(text.size()), width);
    for (int i = 0; i < width; ++i)
      image.at(static_cast<size_t>(offset + i)) =
          i < length ? static_cast<uint8_t>(text[static_cast<size_t>(i)]) : 0;
  });
}

std::string GetStoreString(const Store& image, int offset, int maxLength) {
  return Trap<std::string>("GetStoreString", [&] {
    std::string text;
    for (int i = 0; i < maxLength; ++i) {
      uint8_t b = ByteAt(image, offset + i);
      if (b == 0) break;
      text += static_cast<char>(b);
    }
    return text;
  });
}

int GetType(const Store& image, int offset) {
  return Trap<int>("GetType", [&] { return ByteAt(image, offset) == 'N' ? 1 : 0; });
}

int GetBaud(const Store& image, int offset) {
  return Trap<int>("GetBaud", [&] {
    switch (ByteAt(image, offset)) {
      case 'F':
        return 1;
      case 'V':
        return 2;
      default:
        return 0;
    }
  });
}

int GetFunc(const Store& image, int offset) {
  return Trap<int>("GetFunc", [&] { return ByteAt(image, offset) - 'A'; });
}

int32_t GetRIC(const Store& image, int offset) {
  return Trap<int32_t>("GetRIC", [&] {
    int32_t ric = 0;
    for (int i = 0; i < CallRecord::kRICLength; ++i)
      ric = ric * 10 + (ByteAt(image, offset + i) - '0');
    return ric;
  });
}

bool PackStore(Model& m) {
  return Guard(kModule, "PackStore", [&] {
    Store& image = m.StoreImage;
    std::fill(image.begin(), image.begin() + kStoreSize, 0);
    std::copy(std::begin(LayoutMarker), std::end(LayoutMarker), image.begin() + kStoreMarkerAt);
    for (const StoreSlot& slot : StoreSlots(m))
      WriteStoreString(image, slot.offset, RecordText(slot.call), CallRecord::kWidth);
    KeepStoredValues(m, image);
  });
}

bool InterpretStore(Model& m) {
  return Guard(kModule, "InterpretStore", [&] {
    const Store& image = m.StoreImage;
    m.Unread.calls.clear();
    m.Unread.rics.clear();
    for (const StoreSlot& slot : StoreSlots(m)) {
      const int b = slot.offset;
      // The pager type goes first: its handler may clean the message of a
      // numeric pager, and the message is then shown as stored.
      slot.call.Type.setListIndex(GetType(image, b + CallRecord::kType));
      slot.call.Baud.setListIndex(GetBaud(image, b + CallRecord::kBaud));
      const std::string ric = FormatRIC(GetRIC(image, b + CallRecord::kRIC));
      slot.call.RIC.setText(ric);
      if (ric.size() != CallRecord::kRICLength || ric[0] == '-')
        m.Unread.rics.push_back(slot.name + " RIC");
      // A function byte is a value like any other: one that names no function
      // (a store never written, a garbled byte) costs this call its function,
      // not the calls after it.
      const int func = GetFunc(image, b + CallRecord::kFunc);
      if (func >= 0 && func <= 3)
        slot.call.Func.setListIndex(func);
      else
        m.Unread.calls.push_back(slot.name);
      slot.call.Msg.setText(
          Cp1252ToUtf8(GetStoreString(image, b + CallRecord::kMsg, CallRecord::kMsgLength)));
    }
  });
}

}  // namespace zu10
