// Packing a configuration, interpreting the images into a fresh window and
// packing again gives the same images, byte for byte, in both layouts.
#include <random>

#include "CodecFixture.h"
#include "codec/Cp1252.h"

namespace zu10 {
namespace {

using test::CodecFixture;

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }

  std::string RIC() {
    std::string s = std::to_string(Pick(2097152));
    return std::string(7 - s.size(), '0') + s;
  }
  // Up to 80 characters: the numeric pager's set, or any Windows-1252 text.
  std::string Message(bool numeric) {
    static const std::string kNumeric = "0123456789AU -[]";
    const int length = Pick(3) == 0 ? 80 : Pick(81);
    std::string bytes;
    for (int i = 0; i < length; ++i)
      bytes += numeric ? kNumeric[static_cast<size_t>(Pick(static_cast<int>(kNumeric.size())))]
                       : static_cast<char>(1 + Pick(255));
    return Cp1252ToUtf8(bytes);
  }
  void AnyRow(ListBox& box) { box.setListIndex(Pick(box.count())); }

 private:
  std::mt19937 rng_;
};

ListBox& ListNamed(Model& m, const std::string& name, int k) {
  return dynamic_cast<ListBox&>(Settings::Find(name)->get(m, k));
}

// Settings that no image carries.
bool Unpacked(const std::string& name, int k, bool old) {
  return name == "txtTempCal" || name == "lstTempChkTimeNew" ||
         (name == "lstTempChkTime" && !old) || (name == "lstDlyTime" && k != 7 && k != 8);
}

// A valid configuration: every list on a random row, the zone modes as the
// burglar-alarm scheme offers them, repeat times no shorter than the
// duplicates take, RICs in range and messages that suit their pager type.
void Randomise(Model& m, Generator& g) {
  for (int k : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}) g.AnyRow(m.lstMode[static_cast<size_t>(k)]);
  for (const SettingEntry& e : Settings::Registry()) {
    const std::string name = e.name;
    if (name == "lstMode") continue;
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(m, k);
      if (auto* list = dynamic_cast<ListBox*>(&c)) g.AnyRow(*list);
      if (auto* check = dynamic_cast<CheckBox*>(&c)) check->setValue(g.Pick(2));
      if (auto* text = dynamic_cast<TextBox*>(&c)) {
        if (name.find("RIC") != std::string::npos) text->setText(g.RIC());
        if (name == "txtTempCal") text->setText(std::to_string(g.Pick(65536)));
        if (name.find("Msg") != std::string::npos) {
          const std::string type = "lst" + name.substr(3, name.size() - 6) + "Type";
          text->setText(g.Message(ListNamed(m, type, k).itemData() == 'N'));
        }
      }
    }
  }
  const int32_t allowance = DuplicateAllowance(m);
  for (const SettingEntry& e : Settings::Registry()) {
    if (std::string(e.name).find("RepTime") == std::string::npos || e.name[3] == 'D') continue;
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      auto& box = dynamic_cast<ListBox&>(e.get(m, k));
      while (box.itemData() < allowance) g.AnyRow(box);
    }
  }
  g.AnyRow(m.lstBtyLvl);
}

class CodecRoundTrip : public CodecFixture {};

TEST_F(CodecRoundTrip, PackInterpretPackGivesTheSameImages) {
  Generator g(20240607);
  int baActive = 0, numeric = 0, fullMessages = 0;
  for (int run = 0; run < 120; ++run) {
    const bool old = run % 2 == 0;
    SCOPED_TRACE(testing::Message() << "run " << run << (old ? " old" : " current"));
    Model a;
    test::PrepareModel(a);
    a.OldEEpromLayout = old;
    for (int i = 448; i < 512; ++i) a.EEpromImage[static_cast<size_t>(i)] = uint8_t(g.Pick(256));
    Randomise(a, g);
    ASSERT_TRUE(PackEEprom(a));
    ASSERT_TRUE(PackStore(a));
    ASSERT_TRUE(a.CutRepeatTimes.empty());

    Model b;
    test::PrepareModel(b);
    b.OldEEpromLayout = !old;
    b.EEpromImage = a.EEpromImage;
    b.StoreImage = a.StoreImage;
    ASSERT_TRUE(InterpretEEprom(b));
    ASSERT_TRUE(InterpretStore(b));
    EXPECT_EQ(b.OldEEpromLayout, old);
    ASSERT_TRUE(PackEEprom(b));
    ASSERT_TRUE(PackStore(b));

    EXPECT_EQ(a.EEpromImage, b.EEpromImage);
    EXPECT_EQ(a.StoreImage, b.StoreImage);
    // Every setting an image carries came back as it was.
    const auto sa = test::Snapshot(a), sb = test::Snapshot(b);
    size_t i = 0;
    for (const SettingEntry& e : Settings::Registry())
      for (int k = 0; k < (e.zone ? 10 : 1); ++k, ++i) {
        if (!Unpacked(e.name, k, old)) {
          EXPECT_EQ(sa[i], sb[i]);
        }
      }
    ASSERT_TRUE(reports().empty());

    baActive += b.BAActive;
    numeric += b.lstBtyType.itemData() == 'N';
    fullMessages += Utf8Length(b.txtNOMsg[0].text()) == 80;
  }
  // The runs reached the interesting corners.
  EXPECT_GT(baActive, 10);
  EXPECT_GT(numeric, 10);
  EXPECT_GT(fullMessages, 10);
}

}  // namespace
}  // namespace zu10
