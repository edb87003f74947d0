// Connect in the window with several units on the bench: it asks which one,
// remembers the choice and talks to that unit only; with one unit it asks
// nothing; with none it tells what each link tried. The units are emulated
// chips behind the stand-in D2XX library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "TempDir.h"

namespace zu10::test {
namespace {

class ChooseUnit : public EditorFixture {
 protected:
  void SetUp() override {
    ::setenv("ZU10_D2XX_LIBRARY", ZU10_D2XX_STANDIN, 1);
    ::setenv("ZU10_TTY_ROOT", temp.Path("root").c_str(), 1);
    EditorFixture::SetUp();
  }
  void TearDown() override {
    EditorFixture::TearDown();
    ::unsetenv("ZU10_USB_EMU");
    ::unsetenv("ZU10_TTY_ROOT");
  }
  // A fresh window (the per-user settings carry over) on the link setting,
  // with these chips on the bench.
  frmMain& Bench(const char* chips, const std::string& link = "d2xx") {
    ::setenv("ZU10_USB_EMU", chips, 1);
    Open(MakeDevice(link)).LinkSetting = link;
    return w();
  }
  TempDir temp;
};

// A1 is a Lumacor-10, B2 a Lumacor-5: the model the window selects tells
// which unit answered.
constexpr const char* kTwoUnits = "serial=A1;serial=B2,model=LC5;product=Other,serial=C3";

TEST_F(ChooseUnit, TwoUnitsAskWhichAndTheChoiceIsRememberedFirst) {
  Bench(kTwoUnits);
  dialogs.picks = {1};
  ASSERT_TRUE(w().DoConnect().done());
  ASSERT_EQ(dialogs.choices.size(), 1u);
  EXPECT_EQ(dialogs.choices[0].title, "ZU10-Zez");
  EXPECT_EQ(dialogs.choices[0].items,
            (std::vector<std::string>{"A1  (location 0x1002)", "B2  (location 0x1003)"}));
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(w().optLC5.value());
  EXPECT_EQ(w().UnitLink, "d2xx:serial=B2");
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "LastUnit", ""), "B2");

  // The commands that follow talk to B2: a Lumacor-10 answering would switch
  // the model and drop the connection.
  w().tmrConnect_Timer();
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(w().DoRead().done());
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(w().optLC5.value());
  EXPECT_TRUE(dialogs.boxes.empty());

  // Next time, in a new window, B2 is offered first; choosing A1 connects the Lumacor-10.
  Bench(kTwoUnits);
  dialogs.picks = {1};
  ASSERT_TRUE(w().DoConnect().done());
  ASSERT_EQ(dialogs.choices.size(), 2u);
  EXPECT_EQ(dialogs.choices[1].items,
            (std::vector<std::string>{"B2  (location 0x1003)", "A1  (location 0x1002)"}));
  EXPECT_TRUE(w().optVI10.value());
  EXPECT_EQ(w().UnitLink, "d2xx:serial=A1");
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "LastUnit", ""), "A1");
}

TEST_F(ChooseUnit, CancelledChoiceLeavesTheWindowDisconnectedWithoutAMessage) {
  Bench(kTwoUnits);
  const CommandOutcome outcome = w().DoConnect();  // no pick queued: cancelled
  EXPECT_EQ(outcome.result, CommandResult::Cancelled);
  EXPECT_EQ(dialogs.choices.size(), 1u);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(w().UnitConnected);
  EXPECT_EQ(w().lblConnected.caption(), "Disconnected");
  EXPECT_EQ(settings.GetSetting("ZU10-Zez", "Settings", "LastUnit", "none"), "none");
}

TEST_F(ChooseUnit, OneUnitConnectsWithoutAQuestion) {
  for (const char* link : {"d2xx", "d2xx:serial=B2"}) {
    Bench(std::string(link) == "d2xx" ? "serial=B2,model=LC5" : kTwoUnits, link);
    ASSERT_TRUE(w().DoConnect().done()) << link;
    EXPECT_TRUE(dialogs.choices.empty()) << link;
    EXPECT_TRUE(w().optLC5.value()) << link;
    EXPECT_EQ(w().UnitLink, link);
    w().DoConnect();  // disconnects
  }
}

TEST_F(ChooseUnit, NoUnitShowsWhatEachLinkTried) {
  struct Case {
    const char* link;
    std::vector<std::string> named;  // links the details must name
  };
  for (const Case& c : {Case{"d2xx", {"d2xx: no chip with the description \"DE10/5 USB UART\""}},
                        Case{"d2xx:serial=Z9", {"d2xx: no chip with the description \"DE10/5 USB "
                                                "UART\" and serial number Z9"}},
                        Case{"auto", {"d2xx: ", "ftdi: ", "tty:auto: "}}}) {
    Bench("product=Other,serial=C3", c.link);
    dialogs.boxes.clear();
    const CommandOutcome outcome = w().DoConnect();
    EXPECT_EQ(outcome.kind, FailureKind::NoDevice) << c.link;
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.link;
    EXPECT_EQ(dialogs.boxes[0].text, "Unable to find device");
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::None);
    for (const std::string& named : c.named)
      EXPECT_NE(dialogs.boxes[0].details.find(named), std::string::npos)
          << c.link << ": " << dialogs.boxes[0].details;
    EXPECT_TRUE(dialogs.choices.empty());
    EXPECT_FALSE(w().UnitConnected);
  }
}

}  // namespace
}  // namespace zu10::test
