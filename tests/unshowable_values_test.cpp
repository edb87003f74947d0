// The stored values that interpreting an image reports as errors, found from
// the image by its layout table: each kind of four-byte field, in both
// layouts, named as show names it, and exactly the values whose
// interpretation reports an error.
#include "codec/UnshowableValues.h"

#include "CodecFixture.h"

namespace zu10 {
namespace {

using test::CodecFixture;

class UnshowableValuesTest : public CodecFixture {
 protected:
  // A clean packed image of the layout.
  EEprom Packed(bool old) {
    m.OldEEpromLayout = old;
    EXPECT_TRUE(PackEEprom(m));
    return m.EEpromImage;
  }
  static std::vector<std::string> Keys(const std::vector<UnshowableValue>& values) {
    std::vector<std::string> keys;
    for (const UnshowableValue& v : values) {
      EXPECT_EQ(v.fault, StoredFault::Overflow) << v.setting;
      keys.push_back(v.setting);
    }
    return keys;
  }
  // How many errors interpreting the image reports.
  std::size_t ErrorsInterpreting(const EEprom& image) {
    const std::size_t before = reports().size();
    m.EEpromImage = image;
    InterpretEEprom(m);
    return reports().size() - before;
  }
};

TEST_F(UnshowableValuesTest, NamesEveryFourByteValueOutOfRangeInTheOrderOfItsBytes) {
  struct Case {
    const char* what;
    bool old;
    std::vector<std::pair<int, uint8_t>> bytes;  // offset, value
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"clean, current", false, {}, {}},
      {"clean, old", true, {}, {}},
      {"duplicate separation (a code)", false, {{122, 0x80}}, {"lstDupRepTime"}},
      {"in-service repeat time (less the allowance)", true, {{97, 0xFF}}, {"lstSrvRepTime"}},
      {"battery repeat time", false, {{93, 0xC0}}, {"lstBtyRepTime"}},
      {"zone 1 NO repeat time", false, {{13, 0xFF}}, {"lstNORepTime[1]"}},
      {"zone 10 NC repeat time", true, {{50 + 36 + 3, 0x80}}, {"lstNCRepTime[10]"}},
      {"zone 4 NO paging delay", false, {{225 + 12 + 3, 0x90}}, {"lstNODly[4]"}},
      {"zone 2 NC sounder delay", false, {{345 + 4 + 3, 0xFF}}, {"lstNCSndrDly[2]"}},
      {"zone 10 NO sounder time", true, {{145 + 36 + 3, 0x81}}, {"lstNOSndr[10]"}},
      {"zone 9 entry/exit delay", false, {{140, 0xF0}}, {"lstDlyTime[9]"}},
      {"several, by offset",
       false,
       {{140, 0x80}, {13, 0x80}, {53, 0x80}},
       {"lstNORepTime[1]", "lstNCRepTime[1]", "lstDlyTime[9]"}},
      // Below the top byte, and in two-byte fields, a high bit is a value.
      {"high bit below the top byte", false, {{12, 0xFF}, {11, 0xFF}}, {}},
      {"two-byte filter and battery level", false, {{386, 0xFF}, {9, 0xFF}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EEprom image = Packed(c.old);
    for (const auto& [at, value] : c.bytes) image[static_cast<size_t>(at)] = value;
    const std::vector<UnshowableValue> found = UnshowableValues(image);
    EXPECT_EQ(Keys(found), c.keys);
    // One finding for every error that interpreting the image reports.
    EXPECT_EQ(ErrorsInterpreting(image), found.size());
  }
}

// Every four-byte field of either layout, out of range by itself, is the one
// value found, and interpreting reports exactly one error for it.
TEST_F(UnshowableValuesTest, EachFourByteFieldOfTheTableIsFoundAlone) {
  for (bool old : {false, true}) {
    int fields = 0;
    for (const StoredField& f : EEpromFields(old)) {
      if (f.setting.empty() || f.width != 4) continue;
      SCOPED_TRACE(f.Key() + (old ? " old" : " current"));
      ++fields;
      EEprom image = Packed(old);
      image[static_cast<size_t>(f.offset + 3)] = 0x80;
      const std::vector<UnshowableValue> found = UnshowableValues(image);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].setting, f.Key());
      EXPECT_EQ(found[0].offset, f.offset);
      EXPECT_EQ(ErrorsInterpreting(image), 1u);
    }
    // Per zone the repeat time, paging delay, sounder delay and sounder time
    // of both pages; unit-wide three repeat times, the duplicate separation
    // and the entry/exit delays of zones 8 and 9.
    EXPECT_EQ(fields, 10 * 8 + 5);
  }
}

// An image of neither layout is not interpreted, so nothing in it is found.
TEST_F(UnshowableValuesTest, AnImageOfNeitherLayoutGivesNothing) {
  EEprom image = Packed(false);
  image[13] = 0xFF;
  image[440] = 1;
  EXPECT_EQ(RecogniseLayout(image), Layout::Incompatible);
  EXPECT_TRUE(UnshowableValues(image).empty());
  EXPECT_EQ(ErrorsInterpreting(image), 0u);
}

}  // namespace
}  // namespace zu10
