/*
 * Takes a base of the images before an edit, then makes each later pack keep the stored bytes of
 * every named field whose packed value still equals the base's.
 */
#include "codec/KeepStored.h"

#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "codec/StoredFields.h"

namespace zu10 {

namespace {

template <class Image>
void Keep(const std::vector<StoredField>& fields, const Image& stored, const Image& packedBefore,
          Image& packed) {
  Image kept = stored;
  for (const StoredField& f : fields)
    if (!f.setting.empty() && !SameStored(f, packedBefore, packed)) CopyStored(f, packed, kept);
  packed = kept;
}

}  // namespace

bool TakeEditBase(Model& m) {
  // Cleared first so the trial packs below, which call KeepStoredValues, give plain packed bytes.
  m.KeepStored.reset();
  Model::EditBase base{m.EEpromImage, {}, m.StoreImage, {}};
  const std::vector<std::string> cut = m.CutRepeatTimes;
  const bool packed = PackEEprom(m) && PackStore(m);
  base.packedEEprom = m.EEpromImage;
  base.packedStore = m.StoreImage;
  // The trial pack's changes to the images are undone.
  m.EEpromImage = base.eeprom;
  m.StoreImage = base.store;
  m.CutRepeatTimes = cut;
  if (packed) m.KeepStored = base;
  return packed;
}

void KeepStoredValues(Model& m, EEprom& packed) {
  if (m.KeepStored)
    Keep(EEpromFields(m.OldEEpromLayout), m.KeepStored->eeprom, m.KeepStored->packedEEprom, packed);
}

void KeepStoredValues(Model& m, Store& packed) {
  if (m.KeepStored)
    Keep(StoreFields(m.OldEEpromLayout), m.KeepStored->store, m.KeepStored->packedStore, packed);
}

}  // namespace zu10
