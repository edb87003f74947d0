/*
 * Walks the field table of the image's recognised layout in byte order and reports each four-byte
 * setting whose stored value is negative as a signed number.
 */
#include "codec/UnshowableValues.h"

#include <algorithm>

#include "codec/EEpromLayout.h"
#include "codec/StoredFields.h"

namespace zu10 {

std::vector<UnshowableValue> UnshowableValues(const EEprom& image) {
  const Layout layout = RecogniseLayout(image);
  if (layout == Layout::Incompatible) return {};
  std::vector<StoredField> fields = EEpromFields(layout == Layout::Old);
  std::stable_sort(fields.begin(), fields.end(),
                   [](const StoredField& a, const StoredField& b) { return a.offset < b.offset; });
  std::vector<UnshowableValue> found;
  for (const StoredField& f : fields) {
    // Every four-byte field of a setting is read as a signed long.
    if (f.setting.empty() || f.width != 4) continue;
    // The fourth byte is the top byte of the little-endian value, so the bytes 00 00 00 80 are
    // flagged.
    if (image[static_cast<std::size_t>(f.offset + 3)] >= 0x80)
      found.push_back({f.Key(), f.offset, StoredFault::Overflow});
  }
  return found;
}

}  // namespace zu10
