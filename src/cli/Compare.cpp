#include "cli/Compare.h"

#include <algorithm>
#include <set>

#include "codec/StoredFields.h"

namespace zu10::cli {

namespace {

// The bytes a read brings back, by layout (a write sends the main image's
// first 448 under the current layout).
constexpr int kOldMain = 512;
constexpr int kOldStore = 4096, kCurrentStore = 3840;

// The setting that owns any of the differing bits of a byte; null when no
// setting does (fixed content, a spare bit).
const StoredField* SettingOwner(const std::vector<StoredField>& fields, int at, uint8_t bits) {
  for (const StoredField* f : OwnersOf(fields, at, bits))
    if (!f->setting.empty()) return f;
  return nullptr;
}

}  // namespace

Comparison Compare(frmMain& a, frmMain& b) {
  Comparison c;
  const std::vector<Item> left = Describe(a), right = Describe(b);
  std::set<std::string> told;
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i)
    if (left[i].value != right[i].value) {
      c.settings.push_back({left[i].key, left[i].value, right[i].value});
      told.insert(left[i].key);
    }
  // Bytes are compared only between memories of one layout; another layout
  // is a difference of its own, told above.
  if (a.OldEEpromLayout != b.OldEEpromLayout) return c;
  const bool old = a.OldEEpromLayout;
  // Every differing byte is told unless the setting that owns it is told
  // above: a stored value that shows as the other file's (a value between two
  // rows of its list) is still a difference, named after its setting.
  auto scan = [&](Memory memory, const auto& imageA, const auto& imageB, int count) {
    const std::vector<StoredField> fields = Fields(memory, old);
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const auto bits = static_cast<uint8_t>(imageA[at] ^ imageB[at]);
      if (bits == 0) continue;
      const StoredField* owner = SettingOwner(fields, i, bits);
      if (owner && told.count(owner->Key())) continue;
      c.bytes.push_back(
          {MemoryName(memory), i, imageA[at], imageB[at], owner ? owner->Key() : std::string()});
    }
  };
  // All of the main image counts in either layout: under the current layout
  // its last 64 bytes are the unit's persistent copy, read by a command of its
  // own and kept in the file as read.
  scan(Memory::EEprom, a.EEpromImage, b.EEpromImage, kOldMain);
  scan(Memory::Store, a.StoreImage, b.StoreImage, old ? kOldStore : kCurrentStore);
  return c;
}

nlohmann::ordered_json ComparisonJson(const Comparison& c) {
  using Json = nlohmann::ordered_json;
  Json settings = Json::array();
  for (const SettingDifference& d : c.settings)
    settings.push_back(Json{{"setting", d.key}, {"a", d.a}, {"b", d.b}});
  Json bytes = Json::array();
  for (const ByteDifference& d : c.bytes) {
    Json byte{{"memory", d.memory}, {"offset", d.offset}, {"a", d.a}, {"b", d.b}};
    if (!d.setting.empty()) byte["setting"] = d.setting;
    bytes.push_back(byte);
  }
  return Json{{"same", c.same()}, {"settings", settings}, {"bytes", bytes}};
}

}  // namespace zu10::cli
