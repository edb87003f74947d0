// The USB UART module against the simulated unit on its virtual clock.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "link/FTDI.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

class LinkFtdi : public ReporterFixture {
 protected:
  LinkFtdi() {
    auto device = std::make_unique<SimDevice>();
    sim = device.get();
    usb = std::make_unique<FTDI>(std::move(device));
  }
  SimDevice* sim;
  std::unique_ptr<FTDI> usb;
};

const std::vector<std::string> kOpenCalls = {
    "OpenEx(DE10/5 USB UART,2)", "SetBaudRate(115200)", "SetDataCharacteristics(8,0,0)",
    "SetFlowControl(0,0,0)",     "SetTimeouts(250,0)",  "SetChars(255,1,0,0)"};

TEST_F(LinkFtdi, OpenConfiguresTheChipInOrder) {
  ASSERT_TRUE(usb->UsbOpen());
  EXPECT_EQ(sim->calls, kOpenCalls);
  EXPECT_NE(usb->LinkHandle, 0u);
}

// A configuration step that fails stops the sequence there and closes the chip.
TEST_F(LinkFtdi, FailedConfigurationStepClosesTheChip) {
  for (size_t step = 1; step < kOpenCalls.size(); ++step) {
    const std::string name = kOpenCalls[step].substr(0, kOpenCalls[step].find('('));
    SCOPED_TRACE(name);
    sim->calls.clear();
    sim->failCall = name;
    EXPECT_FALSE(usb->UsbOpen());
    std::vector<std::string> expected(kOpenCalls.begin(), kOpenCalls.begin() + step + 1);
    expected.push_back("Close()");
    EXPECT_EQ(sim->calls, expected);
    EXPECT_EQ(usb->LinkHandle, 0u);
    EXPECT_FALSE(sim->isOpen());
  }
}

TEST_F(LinkFtdi, NoUnitPluggedIn) {
  sim->plugged = false;
  EXPECT_FALSE(usb->UsbOpen());
  EXPECT_EQ(usb->LinkHandle, 0u);
  EXPECT_EQ(sim->calls, std::vector<std::string>{kOpenCalls[0]});
}

// An open while the link is held fails and leaves the held link working.
TEST_F(LinkFtdi, FailedOpenKeepsTheHeldLink) {
  ASSERT_TRUE(usb->UsbOpen());
  EXPECT_FALSE(usb->UsbOpen());
  EXPECT_NE(usb->LinkHandle, 0u);
  usb->UsbOutput("R");
  EXPECT_EQ(sim->unit().resets, 1);
}

TEST_F(LinkFtdi, ClosingTwiceOrBeforeOpenDoesNothing) {
  usb->UsbClose();
  EXPECT_TRUE(sim->calls.empty());
  ASSERT_TRUE(usb->UsbOpen());
  usb->UsbClose();
  usb->UsbClose();
  EXPECT_EQ(std::count(sim->calls.begin(), sim->calls.end(), "Close()"), 1);
  EXPECT_EQ(usb->LinkHandle, 0u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(LinkFtdi, RxTimesOutOnTheVirtualClockAndDeliversEveryByteValue) {
  ASSERT_TRUE(usb->UsbOpen());
  const uint64_t before = sim->NowMs();
  EXPECT_EQ(usb->UsbRx(2500), -1);
  EXPECT_TRUE(usb->RxTimedOut);
  EXPECT_EQ(sim->NowMs() - before, 2500u);
  sim->unit().Say(std::string("\xFF\x00\x80", 3), sim->NowMs() * 1000);
  for (int expected : {0xFF, 0x00, 0x80}) {
    EXPECT_EQ(usb->UsbRx(250), expected);
    EXPECT_FALSE(usb->RxTimedOut);
  }
}

// What the unit sent before an open is gone once the link is open; a stray
// byte that comes after the open is not dropped before a command, so the
// answer is taken to begin with it.
TEST_F(LinkFtdi, InputIsEmptiedAtOpenAndNeverBeforeACommand) {
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open);
    sim->unit().Say("stale", sim->NowMs() * 1000);
    ASSERT_TRUE(usb->UsbOpen());
    EXPECT_EQ(usb->UsbRx(250), -1);
    sim->unit().Say("s", sim->NowMs() * 1000);
    usb->UsbOutput(ByteText(0x14));
    EXPECT_EQ(usb->UsbRx(250), 's');
    EXPECT_EQ(usb->UsbRx(250), 0x11);
    sim->unit().Say("left over", sim->NowMs() * 1000);
    usb->UsbClose();
  }
}

TEST_F(LinkFtdi, WithoutOpenLinkNothingMoves) {
  usb->UsbOutput("v");
  EXPECT_TRUE(sim->unit().received.empty());
  EXPECT_EQ(usb->UsbRx(250), -1);
  EXPECT_TRUE(usb->RxTimedOut);
}

// A device that is pulled out reads as a time-out; a failed write closes the link.
TEST_F(LinkFtdi, UnpluggedWhileOpen) {
  ASSERT_TRUE(usb->UsbOpen());
  sim->unit().Say("x");
  sim->plugged = false;
  EXPECT_EQ(usb->UsbRx(250), -1);
  EXPECT_TRUE(usb->RxTimedOut);
  usb->UsbOutput("v");
  EXPECT_EQ(usb->LinkHandle, 0u);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LinkFtdi, OutputOfNothingIsReportedAndSendsNothing) {
  ASSERT_TRUE(usb->UsbOpen());
  usb->UsbOutput("");
  EXPECT_TRUE(sim->unit().received.empty());
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].module, "FTDI");
  EXPECT_EQ(reports()[0].procedure, "UsbOutput");
}

TEST_F(LinkFtdi, LineFraming) {
  struct Case {
    std::string sent;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abc\r", {"abc"}},
      {"\r", {""}},
      {"\r\n", {"", ""}},
      {"ab\ncd", {"ab"}},
      {std::string("x\0y\r", 4), {"x", "y"}},
      {"\xE9\xFF\xB0\r", {"\xC3\xA9\xC3\xBF\xC2\xB0"}},  // Windows-1252 to UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_TRUE(usb->UsbOpen());
    sim->unit().Say(c.sent, sim->NowMs() * 1000);
    for (const std::string& line : c.lines) {
      EXPECT_EQ(usb->RxString(), line);
      EXPECT_FALSE(usb->LineTimedOut);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    while (usb->UsbRx(50) >= 0) {
    }
    usb->UsbClose();
  }
}

// The link shows nothing: it tells its caller that the line timed out.
TEST_F(LinkFtdi, LineTimeoutDropsWhatCameAndSaysSo) {
  ASSERT_TRUE(usb->UsbOpen());
  sim->unit().Say("Lumacor");
  EXPECT_EQ(usb->RxString(), "");
  EXPECT_TRUE(usb->LineTimedOut);
  EXPECT_TRUE(dialogs.boxes.empty());
  sim->unit().Say("next\r");
  EXPECT_EQ(usb->RxString(), "next");
  EXPECT_FALSE(usb->LineTimedOut);
}

// A unit that never ends its line gives up one bounded, missing line.
TEST_F(LinkFtdi, EndlessLineIsBounded) {
  sim->unit().config.faults.babble = true;
  ASSERT_TRUE(usb->UsbOpen());
  usb->UsbOutput("v");
  EXPECT_EQ(usb->RxString(), "");
  EXPECT_FALSE(usb->LineTimedOut);
  EXPECT_EQ(usb->RxString(), "");
  EXPECT_FALSE(usb->LineTimedOut);
  // Each line stopped after the longest line's worth of characters.
  EXPECT_LT(sim->NowMs(), 2 * kMaxLineLength);
}

TEST_F(LinkFtdi, WireTraceLogsEveryByteInHex) {
  usb->WireTrace = true;
  ASSERT_TRUE(usb->UsbOpen());
  usb->UsbOutput(ByteText(0x14));
  EXPECT_EQ(usb->UsbRx(2500), 0x11);
  EXPECT_EQ(usb->UsbRx(10), -1);
  const auto& lines = Reporter().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ms TX 14"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("ms RX 11"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("wire 0 ms"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace zu10::test
