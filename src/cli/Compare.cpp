#include "cli/Compare.h"

#include <algorithm>

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"

namespace zu10::cli {

namespace {

// The bytes a write sends and a read brings back, by layout.
constexpr int kOldMain = 512, kCurrentMain = 448;
constexpr int kOldStore = 4096, kCurrentStore = 3840;
// The layout markers: they say which layout the memories follow, not a setting.
constexpr int kMainMarker = 440, kStoreMarker = 2944, kMarkerBytes = 4;

bool InMarker(int at, int offset) {
  return offset >= at && offset < at + kMarkerBytes;
}

// Whether the settings that window shows for its images change when one byte
// of them takes another value; the byte is put back afterwards.
template <class Image>
bool BelongsToASetting(frmMain& form, Image& image, int offset, uint8_t value,
                       const std::vector<Item>& shown) {
  const EEprom eeprom = form.EEpromImage;
  const Store store = form.StoreImage;
  image[static_cast<std::size_t>(offset)] = value;
  if (InterpretEEprom(form)) InterpretStore(form);
  const bool changed = Describe(form) != shown;
  form.EEpromImage = eeprom;
  form.StoreImage = store;
  if (InterpretEEprom(form)) InterpretStore(form);
  return changed;
}

}  // namespace

Comparison Compare(frmMain& a, frmMain& b) {
  Comparison c;
  const std::vector<Item> left = Describe(a), right = Describe(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i)
    if (left[i].value != right[i].value) c.settings.push_back({left[i].key, left[i].value, right[i].value});
  // Bytes are compared only between memories of one layout; another layout
  // is a difference of its own, told above.
  if (a.OldEEpromLayout != b.OldEEpromLayout) return c;
  const bool old = a.OldEEpromLayout;
  auto scan = [&](const char* memory, auto& imageA, const auto& imageB, int count, int marker) {
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (imageA[at] == imageB[at]) continue;
      if (!InMarker(marker, i) && BelongsToASetting(a, imageA, i, imageB[at], left)) continue;
      c.bytes.push_back({memory, i, imageA[at], imageB[at]});
    }
  };
  scan("EEprom", a.EEpromImage, b.EEpromImage, old ? kOldMain : kCurrentMain, kMainMarker);
  scan("SerialEEprom", a.StoreImage, b.StoreImage, old ? kOldStore : kCurrentStore, kStoreMarker);
  return c;
}

nlohmann::ordered_json ComparisonJson(const Comparison& c) {
  using Json = nlohmann::ordered_json;
  Json settings = Json::array();
  for (const SettingDifference& d : c.settings)
    settings.push_back(Json{{"setting", d.key}, {"a", d.a}, {"b", d.b}});
  Json bytes = Json::array();
  for (const ByteDifference& d : c.bytes)
    bytes.push_back(Json{{"memory", d.memory}, {"offset", d.offset}, {"a", d.a}, {"b", d.b}});
  return Json{{"same", c.same()}, {"settings", settings}, {"bytes", bytes}};
}

}  // namespace zu10::cli
