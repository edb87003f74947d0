// Switching between the five-zone and the ten-zone model.
#include "EditorFixture.h"
#include "codec/Tables.h"

namespace zu10::test {
namespace {

class EditorUnitType : public EditorFixture {
 protected:
  // This selects the armed-close mode on zone 9's mode list. Switching model is expected to clear
  // that mode, and LC5_Disable is expected to react to it.
  void ArmZoneNine() { PositionComboBox(w().lstMode[8], kModeBAArmedClose, true); }
  // This reads the visibility of the ten zone pages of SSTab2; page index 10 is left out.
  std::vector<bool> ZoneTabsShown() {
    std::vector<bool> shown;
    for (int i = 0; i < 10; ++i) shown.push_back(w().SSTab2.page(i).visible);
    return shown;
  }
};

// The five-zone model shows only the first five zone pages.
const std::vector<bool> kFiveTabs = {true,  true,  true,  true,  true,
                                     false, false, false, false, false};
const std::vector<bool> kTenTabs(10, true);

TEST_F(EditorUnitType, ChoosingLumacor5ClearsAndShowsFiveZones) {
  ArmZoneNine();
  w().txtNOMsg[0].setText("edited");
  w().txtNCMsg[7].setText("edited too");
  w().lstBtyLvl.setListIndex(200);
  // The switch asks once whether to save the edits, and Discard lets it reset the whole form to
  // its defaults.
  dialogs.answers = {Answer::Discard};  // the edits are dropped on purpose
  w().optLC5.setValue(true);
  EXPECT_FALSE(w().optVI10.value());
  EXPECT_EQ(w().txtNOMsg[0].text(), "Zone 1 CLOSED");
  EXPECT_EQ(w().txtNCMsg[7].text(), "Zone 8 OPEN");  // hidden zones keep existing
  EXPECT_EQ(w().lstBtyLvl.text(), "10.5");
  // The reset drops zone 9's armed mode, so BAActive is false, and the first five mode lists are
  // hidden and set to normal.
  EXPECT_FALSE(w().BAActive);
  EXPECT_EQ(ZoneTabsShown(), kFiveTabs);
  for (int k = 0; k < 5; ++k) {
    EXPECT_FALSE(w().lstMode[static_cast<size_t>(k)].visible()) << k;
    EXPECT_EQ(w().lstMode[static_cast<size_t>(k)].itemData(), kModeNormal);
  }
  EXPECT_TRUE(ReportedProcedures().empty());
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
}

TEST_F(EditorUnitType, BackToLumacor10ShowsTenZones) {
  w().optLC5.setValue(true);
  // This edit is made in the five-zone model and is dropped again, through Discard, on the way
  // back.
  w().txtNOMsg[0].setText("edited");
  dialogs.answers = {Answer::Discard};
  w().optVI10.setValue(true);
  EXPECT_FALSE(w().optLC5.value());
  EXPECT_EQ(ZoneTabsShown(), kTenTabs);
  EXPECT_EQ(w().txtNOMsg[0].text(), "Zone 1 CLOSED");
  // Back in the ten-zone model, zones 1 to 8 hide their mode lists and zone 9 shows its own.
  for (int k = 0; k < 8; ++k) EXPECT_FALSE(w().lstMode[static_cast<size_t>(k)].visible()) << k;
  EXPECT_TRUE(w().lstMode[8].visible());
}

TEST_F(EditorUnitType, ArmedZoneNineShowsTheFiveModeListsAgain) {
  w().optLC5.setValue(true);
  ArmZoneNine();  // as a file of the five-zone model may carry it
  // The lists are hidden first so that the test only passes if LC5_Disable makes them visible
  // again.
  for (int k = 0; k < 5; ++k) w().lstMode[static_cast<size_t>(k)].setVisible(false);
  w().LC5_Disable();
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(w().lstMode[static_cast<size_t>(k)].visible()) << k;
}

TEST_F(EditorUnitType, ChoosingTheSelectedModelAgainChangesNothing) {
  w().txtNOMsg[0].setText("edited");
  // Setting an option that is already selected raises no click, and optLC5_Click does nothing
  // while optLC5 is off, so the edit and the ten tabs remain.
  w().optVI10.setValue(true);  // already selected: no click
  w().optLC5_Click();          // not selected: does nothing
  EXPECT_EQ(w().txtNOMsg[0].text(), "edited");
  EXPECT_EQ(ZoneTabsShown(), kTenTabs);
}

}  // namespace
}  // namespace zu10::test

namespace zu10::test {
namespace {

// A window connected to the simulated unit.
class EditorConnected : public EditorFixture {
 protected:
  // The simulated device lets cmdConnect really connect during SetUp.
  std::unique_ptr<FtDevice> NewDevice() override { return MakeDevice("sim"); }
  void SetUp() override {
    EditorFixture::SetUp();
    w().cmdConnect.click();
    ASSERT_TRUE(w().UnitConnected);
    ASSERT_EQ(w().lblConnected.caption(), "Connected");
  }
  // When disconnected, the flag is cleared, the label is red, the Get button is disabled and the
  // connect timer is stopped.
  void ExpectDisconnected() {
    EXPECT_FALSE(w().UnitConnected);
    EXPECT_EQ(w().lblConnected.caption(), "Disconnected");
    EXPECT_EQ(w().lblConnected.backColor(), kRed);
    EXPECT_FALSE(w().cmdGet.enabled());
    EXPECT_FALSE(w().tmrConnect.enabled());
  }
};

TEST_F(EditorConnected, SwitchingModelDropsTheConnection) {
  w().txtNOMsg[0].setText("edited");
  dialogs.answers = {Answer::Discard};
  w().optLC5.setValue(true);
  // Switching model disconnects the unit and resets the form, and no procedure reports a failure.
  ExpectDisconnected();
  EXPECT_EQ(w().txtNOMsg[0].text(), "Zone 1 CLOSED");
  EXPECT_TRUE(ReportedProcedures().empty());
}

TEST_F(EditorConnected, IncompatibleLayoutDropsTheConnectionAndKeepsSettings) {
  w().txtNOMsg[0].setText("edited");
  std::fill_n(w().EEpromImage.begin() + 440, 4, 0x11);  // a marker of neither layout
  // The window's InterpretEEprom drops the connection and shows one dialog, yet the edited message
  // stays.
  EXPECT_EQ(InterpretEEprom(w()).layout, Layout::Incompatible);
  ExpectDisconnected();
  EXPECT_EQ(w().txtNOMsg[0].text(), "edited");
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

// The codec's interpretation only reports the layout it found: it shows
// nothing and lets no unit go; the window decides (above).
TEST_F(EditorConnected, InterpretingAnImageOfNoLayoutReachesNoWindow) {
  std::fill_n(w().EEpromImage.begin() + 440, 4, 0x11);  // a marker of neither layout
  // The cast picks the overload that takes a Model, so no dialog appears and the unit stays
  // connected; the result converts to false.
  const EEpromInterpretation found = InterpretEEprom(static_cast<Model&>(w()));
  EXPECT_EQ(found.layout, Layout::Incompatible);
  EXPECT_FALSE(found);
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace zu10::test
