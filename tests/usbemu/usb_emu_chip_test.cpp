// The emulated FT232R chip on its own: the divisor it decodes, the line
// set-up the unit understands, the packets of its bulk-in endpoint (with the
// overrun flag after a loss) and the unplug after a number of bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "EmuChip.h"
#include "sim/SimUnit.h"

namespace zu10::usbemu {
namespace {

constexpr uint8_t kOut = 0x40;
constexpr uint16_t kDivisor115200 = 26, kDivisor9600 = 312 | (1 << 14);
constexpr uint16_t k8N1 = 8, k7E1 = 7 | (2 << 8);

// Reads from the chip until at least count data bytes came or waitMs
// passed; answers the data bytes without the status bytes. overruns counts
// the packets whose status bytes carry the overrun flag.
std::vector<uint8_t> ReadData(Chip& chip, size_t count, uint64_t waitMs = 2000,
                              int* overruns = nullptr) {
  std::vector<uint8_t> data;
  const uint64_t end = NowUs() + waitMs * 1000;
  while (data.size() < count && NowUs() < end && chip.plugged()) {
    uint8_t packets[512];
    const size_t n = chip.Read(packets, sizeof packets, 20000);
    for (size_t at = 0; at < n; at += kPacketSize) {
      EXPECT_EQ(packets[at], 0x31);
      EXPECT_EQ(packets[at + 1] & ~0x02, 0x60);
      if (packets[at + 1] & 0x02) {
        if (overruns) ++*overruns;
        EXPECT_EQ(data.size(), 0u) << "the flag comes with the first packet after the loss";
      }
      for (size_t i = at + 2; i < std::min(n, at + kPacketSize); ++i) data.push_back(packets[i]);
    }
  }
  return data;
}

Bench OneUnit(long unplugAfter = -1) {
  std::vector<ChipOptions> chips;
  std::string error;
  EXPECT_TRUE(ParseChips("serial=A1", chips, error)) << error;
  return Bench(chips, unplugAfter);
}

TEST(UsbEmuChip, DecodesTheDivisor) {
  const struct {
    uint16_t value, index;
    uint32_t baud;
  } cases[] = {{0, 0, 3000000},
               {1, 0, 2000000},
               {kDivisor115200, 0, 115385},
               {kDivisor9600, 0, 9600},
               {2 | (2 << 14), 0, 1333333},
               {0x3FFF, 1, 183}};
  for (const auto& c : cases)
    EXPECT_EQ(DecodeDivisor(c.value, c.index), c.baud) << c.value << "/" << c.index;
}

TEST(UsbEmuChip, ParsesTheChipsOfTheEnvironment) {
  std::vector<ChipOptions> chips;
  std::string error;
  ASSERT_TRUE(
      ParseChips("serial=A1,model=LC5;product=Other,held;uart=/dev/null,no-access", chips, error))
      << error;
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(chips[0].serial, "A1");
  EXPECT_EQ(chips[0].product, "DE10/5 USB UART");
  EXPECT_EQ(chips[0].sim.config.model, SimModel::LC5);
  EXPECT_EQ(chips[1].serial, "EMU2");
  EXPECT_EQ(chips[1].product, "Other");
  EXPECT_TRUE(chips[1].held);
  EXPECT_EQ(chips[2].uartPath, "/dev/null");
  EXPECT_TRUE(chips[2].noAccess);
  EXPECT_TRUE(ParseChips("", chips, error));
  EXPECT_TRUE(chips.empty());
  EXPECT_FALSE(ParseChips("serial=A1,frobnicate", chips, error));
  ASSERT_TRUE(ParseChips("serial=A1,pause-in=600:150,lose-byte=7", chips, error)) << error;
  EXPECT_EQ(chips[0].pauseInBytes, 600);
  EXPECT_EQ(chips[0].pauseInMs, 150u);
  EXPECT_EQ(chips[0].loseByte, 7);
  for (const char* bad : {"pause-in=600", "pause-in=x:150", "pause-in=600:", "pause-in=-1:5"})
    EXPECT_FALSE(ParseChips(std::string("serial=A1,") + bad, chips, error)) << bad;
}

// Only 115200 baud 8N1 without flow control reaches the unit; on any other
// set-up the probe goes unanswered.
TEST(UsbEmuChip, OnlyTheUnitsLineSetUpPasses) {
  const struct {
    uint16_t divisor, data, flow;
    bool answered;
  } cases[] = {{kDivisor115200, k8N1, 0, true},
               {kDivisor9600, k8N1, 0, false},
               {kDivisor115200, k7E1, 0, false},
               {kDivisor115200, k8N1, 0x100, false},
               {kDivisor115200, k8N1, 0x400, false}};
  for (const auto& c : cases) {
    Bench bench = OneUnit();
    Chip& chip = *bench.chips()[0];
    ASSERT_TRUE(chip.Open());
    ASSERT_TRUE(chip.Claim());
    ASSERT_EQ(chip.Control(kOut, 0x03, c.divisor, 0, nullptr, 0), 0);
    ASSERT_EQ(chip.Control(kOut, 0x04, c.data, 1, nullptr, 0), 0);
    ASSERT_EQ(chip.Control(kOut, 0x02, 0, c.flow | 1, nullptr, 0), 0);
    ASSERT_EQ(chip.Control(kOut, 0x09, 2, 1, nullptr, 0), 0);
    const uint8_t probe = SimUnit::kProbe;
    chip.Write(&probe, 1);
    // The answer comes within a millisecond; 200 ms without it is none.
    std::vector<uint8_t> answer = ReadData(chip, 1, c.answered ? 2000 : 200);
    EXPECT_EQ(answer, c.answered ? std::vector<uint8_t>{SimUnit::kPresent} : std::vector<uint8_t>{})
        << c.divisor << " " << c.data << " " << c.flow;
    EXPECT_EQ(chip.refusedBytes() == 0, c.answered);
  }
}

TEST(UsbEmuChip, BulkInSendsStatusBytesAtTheStartOfEveryPacket) {
  Bench bench = OneUnit();
  Chip& chip = *bench.chips()[0];
  ASSERT_TRUE(chip.Open());
  chip.Control(kOut, 0x03, kDivisor115200, 0, nullptr, 0);
  const uint8_t read = '#';
  chip.Write(&read, 1);
  // 448 main bytes and their check value, then the store: far more than one packet.
  std::vector<uint8_t> data = ReadData(chip, 450);
  ASSERT_GE(data.size(), 450u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 440, data.begin() + 444),
            (std::vector<uint8_t>{202, 254, 186, 190}));
  EXPECT_EQ(chip.Control(0xC0, 0x0A, 0, 1, data.data(), 1), 1);
  EXPECT_EQ(data[0], 16);                                     // the latency timer it came up with
  EXPECT_EQ(chip.Control(kOut, 0x77, 0, 1, nullptr, 0), -1);  // an unknown request stalls
}

// A chip told to lose one byte of the line loses that one alone and says so
// once, as a full buffer would have.
TEST(UsbEmuChip, LosesTheByteItIsToldTo) {
  std::vector<uint8_t> got[2];
  int overruns[2] = {0, 0};
  for (int lose : {0, 1}) {
    std::vector<ChipOptions> chips(1);
    if (lose) chips[0].loseByte = 5;
    Bench bench(chips, -1);
    Chip& chip = *bench.chips()[0];
    ASSERT_TRUE(chip.Open());
    chip.Control(kOut, 0x03, kDivisor115200, 0, nullptr, 0);
    const uint8_t read = '#';
    chip.Write(&read, 1);
    got[lose] = ReadData(chip, 100, 2000, &overruns[lose]);
    EXPECT_EQ(chip.overrunBytes(), lose ? 1u : 0u);
  }
  ASSERT_GE(got[0].size(), 100u);
  ASSERT_GE(got[1].size(), 99u);
  std::vector<uint8_t> expected(got[0].begin(), got[0].begin() + 99);
  expected.erase(expected.begin() + 4);
  EXPECT_EQ(std::vector<uint8_t>(got[1].begin(), got[1].begin() + 98), expected);
  EXPECT_EQ(overruns[0], 0);
  EXPECT_EQ(overruns[1], 1);
}

// A real chip's 256 bytes overrun when the program stops reading; by
// default the emulated chip loses nothing.
TEST(UsbEmuChip, BufferOverrunsOnlyWhenLimited) {
  for (size_t limit : {size_t{0}, kChipRxBuffer}) {
    std::vector<ChipOptions> chips(1);
    chips[0].rxBuffer = limit;
    Bench bench(chips, -1);
    Chip& chip = *bench.chips()[0];
    ASSERT_TRUE(chip.Open());
    chip.Control(kOut, 0x03, kDivisor115200, 0, nullptr, 0);
    const uint8_t read = '#';
    chip.Write(&read, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // over 1000 bytes' time
    int overruns = 0;
    std::vector<uint8_t> data = ReadData(chip, 1, 2000, &overruns);
    if (limit) {
      EXPECT_EQ(data.size(), limit);
      EXPECT_GT(chip.overrunBytes(), 0u);
      EXPECT_EQ(overruns, 1);  // the chip tells the loss once
    } else {
      EXPECT_GT(data.size(), kChipRxBuffer);
      EXPECT_EQ(chip.overrunBytes(), 0u);
      EXPECT_EQ(overruns, 0);
    }
  }
}

// Bulk-in requests that wait at the host from the command on take the
// chip's packets when the chip gives them, though the program looks only
// after the same pause: each is answered once, in order, at a moment between
// its wait's start and the look, and no byte is lost.
TEST(UsbEmuChip, WaitingRequestsTakeThePacketsThatCameMeanwhile) {
  std::vector<ChipOptions> chips(1);
  chips[0].rxBuffer = kChipRxBuffer;
  Bench bench(chips, -1);
  Chip& chip = *bench.chips()[0];
  ASSERT_TRUE(chip.Open());
  chip.Control(kOut, 0x03, kDivisor115200, 0, nullptr, 0);
  const uint8_t read = '#';
  chip.Write(&read, 1);
  uint64_t since = NowUs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const uint64_t look = NowUs();
  std::vector<uint8_t> data;
  int flagged = 0;
  while (const std::optional<uint64_t> at = chip.AnswerTime(since, look)) {
    EXPECT_GE(*at, since);
    EXPECT_LE(*at, look);
    uint8_t packets[512];
    const size_t n = chip.Answer(packets, sizeof packets, *at);
    for (size_t p = 0; p < n; p += kPacketSize) {
      if (packets[p + 1] & 0x02) ++flagged;
      for (size_t i = p + 2; i < std::min(n, p + kPacketSize); ++i) data.push_back(packets[i]);
    }
    since = *at;
  }
  EXPECT_EQ(chip.overrunBytes(), 0u);
  EXPECT_EQ(flagged, 0);
  ASSERT_GT(data.size(), kChipRxBuffer);  // more than the chip holds came meanwhile
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 440, data.begin() + 444),
            (std::vector<uint8_t>{202, 254, 186, 190}));
}

TEST(UsbEmuChip, UnpluggedAfterTheBytesAllowed) {
  Bench bench = OneUnit(3);
  Chip& chip = *bench.chips()[0];
  ASSERT_TRUE(chip.Open());
  chip.Control(kOut, 0x03, kDivisor115200, 0, nullptr, 0);
  const uint8_t version = 'v';
  chip.Write(&version, 1);
  EXPECT_TRUE(chip.plugged());
  std::vector<uint8_t> data = ReadData(chip, 5);
  EXPECT_EQ(data, (std::vector<uint8_t>{'L', 'u'}));  // 1 byte out, 2 in: the third byte
  EXPECT_FALSE(chip.plugged());
}

}  // namespace
}  // namespace zu10::usbemu
