#include "cli/Compare.h"

#include <algorithm>

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "errors/ErrorReporter.h"

namespace zu10::cli {

namespace {

// The bytes a read brings back, by layout (a write sends the main image's
// first 448 under the current layout).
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

// Interprets the window's images; answers how many errors were reported.
std::size_t InterpretCounting(frmMain& form) {
  const std::size_t before = Reporter().reports().size();
  if (InterpretEEprom(form)) InterpretStore(form);
  return Reporter().reports().size() - before;
}

}  // namespace

std::vector<std::string> UnshowableSettings(frmMain& form) {
  std::vector<std::string> names;
  const EEprom eeprom = form.EEpromImage;
  const std::size_t errors = InterpretCounting(form);
  if (errors == 0) return names;
  const std::vector<Item> shown = Describe(form);
  const int count = form.OldEEpromLayout ? kOldMain : kCurrentMain;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // A four-byte value is out of range when its top byte has the high bit.
    if (eeprom[at] < 0x80 || InMarker(kMainMarker, i) || (i >= 444 && i < 448)) continue;
    form.EEpromImage[at] = 0;
    if (InterpretCounting(form) < errors) {
      const std::vector<Item> now = Describe(form);
      for (std::size_t k = 0; k < now.size() && k < shown.size(); ++k)
        if (now[k].value != shown[k].value &&
            std::find(names.begin(), names.end(), now[k].key) == names.end())
          names.push_back(now[k].key);
    }
    form.EEpromImage[at] = eeprom[at];
  }
  InterpretCounting(form);
  return names;
}

std::string UnshowableText(frmMain& form, std::size_t errors) {
  std::string names;
  for (const std::string& n : UnshowableSettings(form)) names += (names.empty() ? "" : ", ") + n;
  return std::to_string(errors) + " values cannot be shown as stored" +
         (names.empty() ? std::string() : ": " + names);
}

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
  // All of the main image counts in either layout: under the current layout
  // its last 64 bytes are the unit's persistent copy, read by a command of its
  // own and kept in the file as read.
  scan("EEprom", a.EEpromImage, b.EEpromImage, kOldMain, kMainMarker);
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
