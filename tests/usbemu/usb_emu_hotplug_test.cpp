// Chips that come and go during a run: the hot-plug options of ZU10_USB_EMU
// and when each chip counts as plugged in.
#include <gtest/gtest.h>

#include <vector>

#include "EmuChip.h"

namespace zu10::usbemu {
namespace {

// Chips are split on ';' and their options on ','; a time or byte count that is not given reads
// back as -1, as the fields of B2 and A1's byte count show.
TEST(UsbEmuHotPlug, ParsesTheHotPlugOptions) {
  std::vector<ChipOptions> chips;
  std::string error;
  ASSERT_TRUE(ParseChips(
      "serial=A1,plug-after=100,unplug-after=2500;serial=B2,unplug-after-bytes=7", chips, error))
      << error;
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(chips[0].plugAfterMs, 100);
  EXPECT_EQ(chips[0].unplugAfterMs, 2500);
  EXPECT_EQ(chips[0].unplugAfterBytes, -1);
  EXPECT_EQ(chips[1].plugAfterMs, -1);
  EXPECT_EQ(chips[1].unplugAfterBytes, 7);
  // Each malformed value, a missing value or a negative time makes ParseChips fail, and the error
  // must quote the option exactly as written.
  for (const char* bad :
       {"plug-after=soon", "unplug-after=-1", "plug-after", "unplug-after-bytes=3x"}) {
    EXPECT_FALSE(ParseChips(std::string("serial=A1,") + bad, chips, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

// plugged() is read right after the bench is built, so a time of 0 ms has already passed for
// plug-after and unplug-after alike, while 600000 ms has not.
TEST(UsbEmuHotPlug, ChipIsPluggedOnlyWithinItsTimes) {
  const struct {
    const char* options;
    bool plugged;
  } cases[] = {
      {"", true},
      {",plug-after=0", true},
      {",plug-after=600000", false},  // comes in ten minutes
      {",unplug-after=0", false},     // gone at once
      {",unplug-after=600000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::vector<ChipOptions> chips;
    std::string error;
    ASSERT_TRUE(ParseChips(std::string("serial=A1") + c.options, chips, error)) << error;
    // -1 is the same bench-wide unplug count that OneUnit passes by default, so only the chip's
    // own options decide here.
    Bench bench(chips, -1);
    EXPECT_EQ(bench.chips()[0]->plugged(), c.plugged);
  }
}

// The byte limit is kept per chip: A1's count reaches 3 only on its third written byte, and B2's
// writes never add to it.
TEST(UsbEmuHotPlug, OneChipUnpluggedAfterItsOwnBytes) {
  std::vector<ChipOptions> chips;
  std::string error;
  ASSERT_TRUE(ParseChips("serial=A1,unplug-after-bytes=3;serial=B2", chips, error)) << error;
  Bench bench(chips, -1);
  Chip& a = *bench.chips()[0];
  Chip& b = *bench.chips()[1];
  const uint8_t bytes[2] = {0x14, 0x14};
  for (Chip* chip : {&a, &b}) {
    ASSERT_TRUE(chip->Open());
    chip->Write(bytes, 2);
  }
  EXPECT_TRUE(a.plugged()) << "2 bytes of 3";
  a.Write(bytes, 1);
  EXPECT_FALSE(a.plugged());
  EXPECT_TRUE(b.plugged()) << "the other chip stays";
}

}  // namespace
}  // namespace zu10::usbemu
