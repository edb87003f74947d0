// The layout tables: every byte a pack writes has an owner, no two fields
// own the same bit, and every setting is stored somewhere.
#include "codec/StoredFields.h"

#include <map>
#include <set>

#include "CodecFixture.h"
#include "codec/KeepStored.h"

namespace zu10 {
namespace {

using test::CodecFixture;

class StoredFieldsTest : public CodecFixture {
 protected:
  // Which bytes a pack writes: those that come out the same whatever the
  // image held before.
  template <class Image>
  std::vector<bool> Written(Image Model::*image, bool (*pack)(Model&)) {
    (m.*image).fill(0x00);
    EXPECT_TRUE(pack(m));
    const Image zeros = m.*image;
    (m.*image).fill(0xFF);
    EXPECT_TRUE(pack(m));
    std::vector<bool> written(zeros.size() - 1);
    for (size_t i = 0; i < written.size(); ++i) written[i] = zeros[i] == (m.*image)[i];
    return written;
  }
};

TEST_F(StoredFieldsTest, FieldsCoverEveryPackedByteAndNeverOverlap) {
  for (bool old : {true, false}) {
    m.OldEEpromLayout = old;
    for (Memory memory : {Memory::EEprom, Memory::Store}) {
      SCOPED_TRACE(std::string(MemoryName(memory)) + (old ? " old" : " current"));
      const std::vector<StoredField> fields = Fields(memory, old);
      const std::vector<bool> written = memory == Memory::EEprom
                                            ? Written(&Model::EEpromImage, &PackEEprom)
                                            : Written(&Model::StoreImage, &PackStore);
      for (int at = 0; at < static_cast<int>(written.size()); ++at) {
        const auto owners = OwnersOf(fields, at);
        if (written[static_cast<size_t>(at)]) {
          EXPECT_FALSE(owners.empty()) << "byte " << at;
        }
        // Two fields may share a byte only with bits of their own.
        for (size_t i = 0; i < owners.size(); ++i)
          for (size_t j = i + 1; j < owners.size(); ++j)
            EXPECT_EQ(owners[i]->BitsAt(at) & owners[j]->BitsAt(at), 0)
                << "byte " << at << ": " << owners[i]->Key() << " and " << owners[j]->Key();
      }
      // Only the unit's persistent region is read without being packed.
      for (const StoredField& f : fields)
        for (int at = f.offset; at < f.offset + f.width; ++at)
          if (!written[static_cast<size_t>(at)]) {
            EXPECT_TRUE(memory == Memory::EEprom && !old && at >= kPersistentStart) << f.Key();
          }
    }
  }
}

TEST_F(StoredFieldsTest, EverySettingIsStoredOncePerZoneAndLayout) {
  for (bool old : {true, false}) {
    std::map<std::string, int> stored;  // key: how many fields
    for (Memory memory : {Memory::EEprom, Memory::Store})
      for (const StoredField& f : Fields(memory, old))
        if (!f.setting.empty()) {
          const SettingEntry* e = Settings::Find(f.setting);
          ASSERT_NE(e, nullptr) << f.setting;
          EXPECT_EQ(e->zone, f.zone >= 0) << f.Key();
          ++stored[f.Key()];
        }
    for (const SettingEntry& e : Settings::Registry()) {
      // lstDlyTime exists for zones 8 and 9 only; each layout keeps its own
      // temperature check interval.
      const std::string name = e.name;
      if (name == (old ? "lstTempChkTimeNew" : "lstTempChkTime")) continue;
      for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
        if (name == "lstDlyTime" && k != 7 && k != 8) continue;
        const std::string key = e.zone ? name + "[" + std::to_string(k + 1) + "]" : name;
        EXPECT_EQ(stored[key], 1) << key << (old ? " old" : " current");
      }
    }
  }
}

// A pack under an edit base changes only the fields whose packed value
// changed: a value stored between two rows of its list survives.
TEST_F(StoredFieldsTest, EditBaseKeepsTheStoredValuesOfSettingsLeftAlone) {
  m.OldEEpromLayout = false;
  ASSERT_TRUE(PackEEprom(m) && PackStore(m));
  PutEEpromLong(m.EEpromImage, 10, 4251);  // zone 1's NO repeat time, between two rows
  m.EEpromImage[444] = 0x12;               // an unused byte
  m.StoreImage[3000] = 0x5A;               // an unused byte of the store
  ASSERT_TRUE(InterpretEEprom(m) && InterpretStore(m));
  const EEprom eeprom = m.EEpromImage;
  const Store store = m.StoreImage;
  ASSERT_TRUE(TakeEditBase(m));
  EXPECT_EQ(m.EEpromImage, eeprom);

  m.chkNOPage[3].setValue(1);
  m.txtNCMsg[2].setText("Gate");
  ASSERT_TRUE(PackEEprom(m) && PackStore(m));

  const auto eepromFields = EEpromFields(false);
  for (int at = 0; at < kEEpromSize; ++at)
    if (m.EEpromImage[static_cast<size_t>(at)] != eeprom[static_cast<size_t>(at)]) {
      const auto owners =
          OwnersOf(eepromFields, at,
                   m.EEpromImage[static_cast<size_t>(at)] ^ eeprom[static_cast<size_t>(at)]);
      ASSERT_EQ(owners.size(), 1u) << at;
      EXPECT_EQ(owners[0]->Key(), "chkNOPage[4]");
    }
  EXPECT_EQ(GetEEpromLong(m.EEpromImage, 10), 4251);
  EXPECT_EQ(m.EEpromImage[444], 0x12);
  const auto storeFields = StoreFields(false);
  for (int at = 0; at < kStoreSize; ++at)
    if (m.StoreImage[static_cast<size_t>(at)] != store[static_cast<size_t>(at)]) {
      const auto owners = OwnersOf(storeFields, at);
      ASSERT_EQ(owners.size(), 1u) << at;
      EXPECT_EQ(owners[0]->Key(), "txtNCMsg[3]");
    }
  EXPECT_EQ(m.StoreImage[3000], 0x5A);

  // Without a base, the pack stores every setting as its row gives it.
  m.KeepStored.reset();
  ASSERT_TRUE(PackEEprom(m));
  EXPECT_NE(GetEEpromLong(m.EEpromImage, 10), 4251);
}

}  // namespace
}  // namespace zu10
