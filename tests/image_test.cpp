/*
 * Tests the EEprom image helpers: 16-bit words and 32-bit longs read and written at byte offsets
 * with the low byte first, hex text, the row dump and the block CRC. Bad values and offsets return
 * 0 or write partially and add an entry to the fixture's reports(), which records them in call
 * order.
 */
#include "codec/Image.h"

#include <cstring>

#include "TestSupport.h"

namespace zu10 {
namespace {

class ImageTest : public test::ReporterFixture {
 protected:
  // Value-initialised, so every byte starts at zero; the checks on bytes a write must leave alone
  // rely on it.
  EEprom img{};
  void Set(int at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) img[static_cast<size_t>(at++)] = b;
  }
};

TEST_F(ImageTest, LongReadsSignedRangeAndReportsOverflow) {
  // Low byte first, FF FF FF 7F is 0x7FFFFFFF, the largest long that reads without a report.
  Set(10, {0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(GetEEpromLong(img, 10), 2147483647);
  EXPECT_TRUE(reports().empty());
  // 0x80000000 and 0xFFFFFFFF each read as 0 with one overflow report, so no negative value comes
  // out of the top bit.
  for (auto bytes : {std::initializer_list<uint8_t>{0, 0, 0, 0x80}, {0xFF, 0xFF, 0xFF, 0xFF}}) {
    Set(20, bytes);
    EXPECT_EQ(GetEEpromLong(img, 20), 0);
  }
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].procedure, "GetEEpromLong");
  EXPECT_EQ(reports()[0].error.number, kErrOverflow);
}

TEST_F(ImageTest, WordReadsUnsigned) {
  Set(8, {0xFF, 0xFF});
  EXPECT_EQ(GetEEpromWord(img, 8), 65535);
}

TEST_F(ImageTest, LongRoundTripAtOddOffset) {
  // 2097151 is 0x1FFFFF, which gives the bytes FF FF 1F 00; offset 119 shows that no alignment is
  // needed.
  PutEEpromLong(img, 119, 2097151);
  EXPECT_EQ(img[119], 0xFF);
  EXPECT_EQ(img[120], 0xFF);
  EXPECT_EQ(img[121], 0x1F);
  EXPECT_EQ(img[122], 0x00);
  EXPECT_EQ(GetEEpromLong(img, 119), 2097151);
}

TEST_F(ImageTest, NegativeLongIsNotTwosComplement) {
  // -1 is stored as FF then three zeros, where two's complement would give four FF bytes.
  PutEEpromLong(img, 0, -1);
  EXPECT_EQ(img[0], 0xFF);
  EXPECT_EQ(img[1], 0);
  EXPECT_EQ(img[2], 0);
  EXPECT_EQ(img[3], 0);
}

TEST_F(ImageTest, WordOverflowStoresLowByteAndKeepsHigh) {
  img[51] = 0xAB;
  // 70000 is 0x11170, so only the low byte 0x70 lands and the 0xAB already at 51 survives.
  PutEEpromWord(img, 50, 70000);
  EXPECT_EQ(img[50], 0x70);
  EXPECT_EQ(img[51], 0xAB);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedure, "PutEEpromWord");
}

TEST_F(ImageTest, OutOfRangeOffsetsAreReported) {
  EXPECT_EQ(GetEEpromWord(img, 512), 0);
  EXPECT_EQ(GetEEpromLong(img, 510), 0);
  EXPECT_EQ(GetEEpromLong(img, -1), 0);
  // The first three calls add one report each, and the partial write adds the fourth.
  PutEEpromLong(img, 511, 0x01020304);  // 511 and 512 exist, the rest does not
  EXPECT_EQ(img[511], 4);
  EXPECT_EQ(img[512], 3);
  ASSERT_EQ(reports().size(), 4u);
  EXPECT_EQ(reports()[3].procedure, "PutEEpromLong");
  EXPECT_EQ(reports()[3].error.number, kErrRange);
}

TEST_F(ImageTest, HexText) {
  EXPECT_EQ(Hex2(0), "00");
  EXPECT_EQ(Hex2(10), "0A");
  EXPECT_EQ(Hex2(255), "FF");
  EXPECT_EQ(Hex4(480), "01E0");
  EXPECT_EQ(Hex4(4095), "0FFF");
}

TEST_F(ImageTest, DisplayEEpromHasSixteenRowsOf32Bytes) {
  img[32] = 0xAB;
  std::string dump = DisplayEEprom(img);
  // 16 rows of 32 bytes cover offsets 0 to 511, so the last row is labelled 0x1E0, which is 480.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 16);
  EXPECT_NE(dump.find("0020: AB 00"), std::string::npos);
  EXPECT_NE(dump.find("01E0:"), std::string::npos);
}

TEST(Crc, CatalogueCheckValues) {
  const char* digits = "123456789";
  EXPECT_EQ(BlockCrc(reinterpret_cast<const uint8_t*>(digits), 9), 0x6F91);
  EXPECT_EQ(BlockCrc(reinterpret_cast<const uint8_t*>("abc"), 3), 0x61DA);
  // An empty block, even with a null pointer, gives 0xFFFF.
  EXPECT_EQ(BlockCrc(nullptr, 0), 0xFFFF);
}

}  // namespace
}  // namespace zu10
