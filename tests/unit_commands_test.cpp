// Connect, Read, Write, Verify and tuning through the headless window against
// the simulated unit on its virtual clock.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SimUnitFixture.h"
#include "TestSupport.h"
#include "link/Backends.h"
#include "link/LinkTable.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

// The full text shown when a command's own identification check fails. It is compared whole
// against the box text.
constexpr const char* kCommandVersionMsg =
    "Incorrect or missing version information from the Lumacor ... is the correct unit type "
    "selected?";
// The headline of a failed read transfer. Tests append the tail the window adds, such as "Nothing
// was changed.".
constexpr const char* kReadCommsMsg =
    "Comms failure while getting EEprom(s), please check Port, cables and connections";

// Each test drives the headless window w() against the simulated unit (unit(), sim). The dialogs
// object records every message box and hands out queued answers to questions.
class UnitCommands : public SimUnitFixture {
 protected:
  // The unit holds what the window's settings pack to.
  void UnitHoldsWindowSettings() {
    // Packs the window's settings as a Write would and copies them into the unit: the 512 main
    // bytes, bytes 448 to 511 again into its persistent region, and the whole 4096-byte store. A
    // later Read or Verify then finds the two sides matching.
    ASSERT_TRUE(w().PackForCommand(frmMain::PackFor::Write));
    std::copy_n(w().EEpromImage.begin(), 512, unit().eeprom.begin());
    std::copy_n(w().EEpromImage.begin() + 448, 64, unit().persistent.begin());
    std::copy_n(w().StoreImage.begin(), 4096, unit().store.begin());
  }
  // Connects and asserts that it worked, showing the last box text on failure. It then clears the
  // boxes and the unit's received log, so that later Received() checks see only the command under
  // test.
  void Connect() {
    w().cmdConnect_Click();
    ASSERT_TRUE(w().UnitConnected) << (dialogs.boxes.empty() ? "" : dialogs.boxes.back().text);
    dialogs.boxes.clear();
    unit().received.clear();
  }
  // The complete disconnected state: flag cleared, red "Disconnected" label, Connect caption
  // restored, Read disabled and the connection timer stopped.
  void ExpectDisconnected() {
    EXPECT_FALSE(w().UnitConnected);
    EXPECT_EQ(w().lblConnected.caption(), "Disconnected");
    EXPECT_EQ(w().lblConnected.backColor(), kRed);
    EXPECT_EQ(w().cmdConnect.caption(), "&Connect");
    EXPECT_FALSE(w().cmdGet.enabled());
    EXPECT_FALSE(w().tmrConnect.enabled());
  }
};

// With nothing plugged in, Connect shows only the headline with no icon and leaves no link handle
// open.
TEST_F(UnitCommands, ConnectWithNoUnit) {
  sim->plugged = false;
  w().cmdConnect_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Unable to find device"});
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::None);
  EXPECT_EQ(w().Usb.LinkHandle, 0u);
  ExpectDisconnected();
}

// A chip that is there but cannot be opened: its reason joins the headline
// in the main text; a link that saw no chip keeps the headline alone. Both
// keep every link's reason under the details.
TEST_F(UnitCommands, NoDeviceNamesTheReasonWhenAChipWasSeen) {
  // One case per link: its name, whether its explanation reports the chip as seen (the fourth
  // LinkFailure field), and the main box text expected.
  struct Case {
    const char* link;
    bool seen;
    const char* text;
  };
  const Case cases[] = {
      {"heldchip", true,
       "Unable to find device\n\nheldchip: the unit's chip is held by another program\n"
       "  close the program that uses it"},
      {"nochip", false, "Unable to find device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // The row takes the case's name in both name and forms, so setting LinkSetting to that name
    // makes the window use this row.
    LinkKind row = NoUnitLink();
    row.name = c.link;
    row.forms = c.link;
    using Explain = std::vector<LinkFailure> (*)(const std::string&, const std::string&);
    // Captureless lambdas convert to the plain function pointer type the row's explain member
    // holds.
    const Explain held = [](const std::string&, const std::string&) -> std::vector<LinkFailure> {
      return {{"heldchip", "the unit's chip is held by another program",
               "close the program that uses it", true}};
    };
    const Explain absent = [](const std::string&, const std::string&) -> std::vector<LinkFailure> {
      return {{"nochip", "no chip with the description \"DE10/5 USB UART\"", ""}};
    };
    row.explain = c.seen ? held : absent;
    AddLink(row);
    // The row leaves the process-wide table with this case, so that tests
    // run after it in the same process see the program's own rows.
    struct Added {
      const char* name;
      // Runs at the end of every loop pass, even when an ASSERT returns early from the test body,
      // so the table never keeps a test row.
      ~Added() { RemoveLink(name); }
    } added{c.link};
    Open(MakeDevice(c.link));
    w().LinkSetting = c.link;
    dialogs.boxes.clear();
    // The outcome's kind is checked apart from the box. The held chip's reason and fix join the
    // headline, while the missing chip's reason shows only in the details.
    EXPECT_EQ(w().DoConnect().kind, FailureKind::NoDevice);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.text);
    // Under the details, every link's reason is prefixed by its name and ": ".
    EXPECT_NE(dialogs.boxes[0].details.find(std::string(c.link) + ": "), std::string::npos);
    ExpectDisconnected();
  }
}

// Identification lines decide the model, the layout flag and the write lock.
TEST_F(UnitCommands, ConnectReadsTheUnitsIdentity) {
  // Model, layout flag and write lock that the unit reports, plus noise bytes it sends ahead of
  // its answers.
  struct Case {
    SimModel model;
    bool old, locked;
    std::string noise;
  };
  for (const Case& c :
       {Case{SimModel::VI10, true, false, ""}, Case{SimModel::VI10, false, true, ""},
        Case{SimModel::VI10, false, false, std::string("\x06\x00\xFFz", 4)}}) {
    SimConfig sc;
    sc.model = c.model;
    sc.oldLayout = c.old;
    sc.writeLocked = c.locked;
    sc.faults.noise = c.noise;
    Reopen(sc);
    w().cmdConnect_Click();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(w().UnitConnected);
    EXPECT_EQ(w().OldEEpromLayout, c.old);
    EXPECT_EQ(w().WriteLocked, c.locked);
    // Write is enabled exactly when the unit is not write-locked, while Read, Verify, Reset, the
    // tuning buttons and the timer are enabled either way.
    EXPECT_EQ(w().cmdPut.enabled(), !c.locked);
    for (Control* b :
         std::initializer_list<Control*>{&w().cmdGet, &w().cmdVerify, &w().cmdReset,
                                         &w().cmdPreamble[0], &w().cmdPreamble[5], &w().tmrConnect})
      EXPECT_TRUE(b->enabled()) << b->name();
    EXPECT_EQ(w().lblConnected.caption(), "Connected");
    EXPECT_EQ(w().lblConnected.backColor(), kGreen);
    EXPECT_EQ(w().cmdConnect.caption(), "Dis&connect");
    EXPECT_EQ(w().cmdConnect.tooltip(), "Disconnect from Lumacor");
    // A disabled Write says why.
    EXPECT_EQ(w().cmdPut.tooltip(), c.locked ? kWriteLockedTip : "Send configuration data to VI10");
    // The temperature check list is shown only under the old layout.
    EXPECT_EQ(w().lstTempChkTime.visible(), c.old);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w().txtVer[i].text(), unit().Identity()[i]);
    EXPECT_FALSE(w().lblBusy.visible());
    // No link handle stays open once Connect returns; the link is opened only for the length of
    // each command.
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
    // A successful connect sends the probe byte and "v" and nothing more, noise or not.
    EXPECT_EQ(Received(), "\x14v");
    dialogs.boxes.clear();
  }
}

// Failed identifications: the lines that came are shown, the connection is
// not made, and the unit is reset.
TEST_F(UnitCommands, ConnectFailsOnBadIdentity) {
  const std::string timeout = "Comms timeout while getting Version";
  const std::string info = "Lumacor returned incorrect or missing version information ...";
  struct Case {
    const char* name;
    SimFaults faults;
    std::vector<std::string> boxes;
  };
  // Three failures: an identity of another kind, no answer to "v", and no answer to the probe.
  SimFaults foreign, silent, absent;
  foreign.foreignIdentity = true;
  silent.noVersionAnswer = true;
  absent.noProbeAnswer = true;
  // When "v" goes unanswered, the window shows three timeout boxes before the information box. A
  // missing probe answer shows only kNoAnswer, with an exclamation icon.
  for (const Case& c :
       {Case{"foreign", foreign, {info}}, Case{"silent", silent, {timeout, timeout, timeout, info}},
        Case{"no probe answer", absent, {kNoAnswer}}}) {
    SCOPED_TRACE(c.name);
    SimConfig sc;
    sc.oldLayout = true;  // the foreign line carries "1.14"
    sc.faults = c.faults;
    Reopen(sc);
    // These are preset to the opposite of what a good connect would set. The lock must survive a
    // failed identification, while a foreign line still sets the old-layout flag.
    w().WriteLocked = true;
    w().OldEEpromLayout = false;
    w().cmdConnect_Click();
    EXPECT_EQ(dialogs.texts(), c.boxes);
    if (!dialogs.boxes.empty()) {
      EXPECT_EQ(dialogs.boxes.back().icon,
                c.name == std::string("no probe answer") ? Icon::Exclamation : Icon::Information);
    }
    ExpectDisconnected();
    EXPECT_TRUE(w().WriteLocked);  // unchanged
    // Every failure resets the unit exactly once, and the reset byte 'R' is the last byte it
    // receives.
    EXPECT_EQ(unit().resets, 1);
    EXPECT_EQ(Received().back(), 'R');
    EXPECT_EQ(w().OldEEpromLayout, c.name == std::string("foreign"));
    EXPECT_EQ(w().txtVer[0].text(), c.name == std::string("foreign") ? unit().Identity()[0] : "");
    dialogs.boxes.clear();
  }
}

// The other model's answer makes the window switch model. It first asks to save the edited
// settings (answered Discard), then clears them, and the connection still stands.
TEST_F(UnitCommands, ConnectingToTheOtherModelClearsTheSettings) {
  w().txtBtyMsg.setText("edited");
  unit().config.model = SimModel::LC5;
  dialogs.answers = {Answer::Discard};
  w().cmdConnect_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(w().optLC5.value());
  EXPECT_NE(w().txtBtyMsg.text(), "edited");
}

// Connect while connected is a disconnect: it sends only the reset byte, with no probe.
TEST_F(UnitCommands, ConnectButtonWhileConnectedResetsWithoutProbing) {
  Connect();
  w().cmdConnect_Click();
  EXPECT_EQ(Received(), "R");
  ExpectDisconnected();
}

// A unit that babbles instead of answering is given up within bounded time.
TEST_F(UnitCommands, BabblingUnitIsGivenUp) {
  SimConfig sc;
  sc.faults.babble = true;
  Reopen(sc);
  w().cmdConnect_Click();
  ExpectDisconnected();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kNoAnswer});
  dialogs.boxes.clear();
  // Giving up on a babbling unit must take at most 5000 + 2500 = 7500 ms on the virtual clock.
  EXPECT_LE(sim->NowMs(), 5000u + 2500u);
  // Lines without end are dropped as missing lines.
  ASSERT_TRUE(w().Usb.UsbOpen());
  EXPECT_FALSE(w().GetVersion());
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(w().txtVer[0].text(), "");
  w().Usb.UsbClose();
}

// The first tick's probe is answered. After that, an unplugged unit receives nothing more, while a
// silent one gets a second probe and then the reset. Neither case shows a box.
TEST_F(UnitCommands, TimerDropsAVanishedUnit) {
  for (bool unplug : {true, false}) {
    SCOPED_TRACE(unplug ? "unplugged" : "silent");
    Reopen({});
    Connect();
    w().tmrConnect.tick();
    EXPECT_TRUE(w().UnitConnected);
    EXPECT_EQ(Received(), "\x14");
    if (unplug)
      sim->plugged = false;
    else
      unit().config.faults.noProbeAnswer = true;
    w().tmrConnect.tick();
    ExpectDisconnected();
    EXPECT_EQ(Received(), unplug ? "\x14" : "\x14\x14R");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
  }
}

// Button 2 sends "2", stays connected and relabels itself "Preamble 1200". Button 0 sends "0",
// then the reset, and disconnects.
TEST_F(UnitCommands, TuningButtons) {
  Connect();
  w().cmdPreamble[2].click();
  EXPECT_EQ(Received(), "2");
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_EQ(w().cmdPreamble[2].caption(), "Preamble 1200");
  unit().received.clear();
  w().cmdPreamble[0].click();
  EXPECT_EQ(Received(), "0R");
  ExpectDisconnected();
  EXPECT_EQ(w().Usb.LinkHandle, 0u);
}

// A tuning button whose byte cannot reach the unit (it was unplugged after
// Connect) fails and says so; no test modulation is taken to be on.
TEST_F(UnitCommands, TuningWithTheUnitGoneFails) {
  // For both buttons, the failure is reported as NoDevice, nothing is sent, and test modulation
  // stays off. Only index 0 is checked for a disconnect, and ConnectDisable resets the window for
  // the next pass.
  for (int index : {4, 0}) {
    Connect();
    sim->plugged = false;
    const CommandOutcome tuned = w().DoTune(index);
    EXPECT_FALSE(tuned.done()) << index;
    EXPECT_EQ(tuned.kind, FailureKind::NoDevice) << index;
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Unable to find device"}) << index;
    EXPECT_EQ(w().TestModulation, 0) << index;
    EXPECT_FALSE(w().lblTuning.visible()) << index;
    EXPECT_EQ(Received(), "") << index;
    sim->plugged = true;
    if (index == 0) ExpectDisconnected();
    w().ConnectDisable();
    dialogs.boxes.clear();
  }
}

// The text is edited after packing, so the read must bring back the packed value. The 0xAB fill
// beyond store byte 3840 and unit byte 4000 show that the current layout neither reads nor clears
// that tail.
TEST_F(UnitCommands, ReadFillsTheImagesAndTheWindow) {
  w().txtBtyMsg.setText("Battery is low here");
  UnitHoldsWindowSettings();
  w().txtBtyMsg.setText("Something else");
  std::fill(w().StoreImage.begin() + 3840, w().StoreImage.end(), 0xAB);
  unit().store[4000] = 0x11;  // never transferred under the current layout
  Connect();
  dialogs.answers = {Answer::Discard};
  w().cmdGet_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
  // The read sends "v" and then one command per block.
  EXPECT_EQ(Received(), "v#$");
  EXPECT_TRUE(
      std::equal(unit().eeprom.begin(), unit().eeprom.begin() + 448, w().EEpromImage.begin()));
  EXPECT_TRUE(std::equal(unit().persistent.begin(), unit().persistent.end(),
                         w().EEpromImage.begin() + 448));
  EXPECT_TRUE(
      std::equal(unit().store.begin(), unit().store.begin() + 3840, w().StoreImage.begin()));
  EXPECT_TRUE(std::all_of(w().StoreImage.begin() + 3840, w().StoreImage.begin() + 4096,
                          [](uint8_t b) { return b == 0xAB; }));
  EXPECT_EQ(w().txtBtyMsg.text(), "Battery is low here");
  EXPECT_FALSE(w().pb100.visible());
  EXPECT_FALSE(w().lblBusy.visible());
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_EQ(w().Usb.LinkHandle, 0u);
  const auto& lines = Reporter().lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find(" ++ Get EEprom") != std::string::npos;
  }));
}

// The bar's value follows every byte; the view is asked to repaint only when
// the whole percentage changes.
TEST_F(UnitCommands, FactoryUnitReadsWithoutErrors) {
  // Someone trying the program on the simulated unit reads a blank unit first.
  for (bool old : {false, true}) {
    // A factory-blank unit in both layouts must read with no box and no error report, and the
    // window must show blank defaults such as "0000000" and function "A".
    SimConfig c;
    c.oldLayout = old;
    Reopen(c);
    Connect();
    Reporter().clear();
    w().cmdGet_Click();
    // The streamed text is evaluated only when the expectation fails, so boxes[0] is read only
    // when a box exists.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    EXPECT_TRUE(Reporter().reports().empty()) << Reporter().reports()[0].procedure;
    EXPECT_EQ(w().txtSrvRIC.text(), "0000000");
    EXPECT_EQ(w().lstNCFunc[9].text(), "A");
    EXPECT_EQ(w().txtNOMsg[0].text(), "");
  }
}

// One repaint per whole percentage from 0 to 100 gives 101, plus up to two for showing and hiding
// the bar.
TEST_F(UnitCommands, ReadRepaintsTheBarOncePerPercent) {
  UnitHoldsWindowSettings();
  Connect();
  std::vector<double> painted;
  w().pb100.observe([&] { painted.push_back(w().pb100.value()); });
  w().cmdGet_Click();
  ASSERT_FALSE(painted.empty());
  // 0 %, then each of 1 to 100 %, plus the visibility changes.
  EXPECT_LE(painted.size(), 101u + 2u);
  EXPECT_GE(painted.size(), 101u);
  EXPECT_DOUBLE_EQ(*std::max_element(painted.begin(), painted.end()), 100.0);
}

// The transfer goes on after a wrong check value, but nothing of it is
// applied: the message adds that nothing was changed.
TEST_F(UnitCommands, ReadWithWrongMainCheckValueChangesNothing) {
  // The unit's store byte differs from the window's, yet the window's store must keep its own
  // value, because a wrong main check value discards the whole transfer even though "$" is still
  // sent.
  UnitHoldsWindowSettings();
  unit().config.faults.badCheck = SimBlock::Main;
  unit().store[5] = 0x77;
  Connect();
  w().cmdGet_Click();
  ASSERT_EQ(dialogs.texts(),
            std::vector<std::string>{"CRC failure while getting EEprom, please retry the "
                                     "operation\n\nNothing was changed."});
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(dialogs.boxes[0].title, "Communications Error");
  EXPECT_NE(w().StoreImage[5], 0x77);
  EXPECT_EQ(Received(), "v#$");
}

TEST_F(UnitCommands, ReadThatStopsInTheStoreChangesNothing) {
  UnitHoldsWindowSettings();
  std::fill(w().StoreImage.begin(), w().StoreImage.end(), 0xAB);
  // Stops the unit partway through the store transfer. The 0xAB store image must stay untouched,
  // the bar must be hidden, and "$" is never sent.
  unit().config.faults.stopAfter = 448 + 2 + 100;
  Connect();
  w().cmdGet_Click();
  ASSERT_EQ(dialogs.texts(),
            std::vector<std::string>{std::string(kReadCommsMsg) + "\n\nNothing was changed."});
  EXPECT_EQ(dialogs.boxes[0].title, "Communications Error");
  EXPECT_TRUE(std::all_of(w().StoreImage.begin(), w().StoreImage.begin() + 4096,
                          [](uint8_t b) { return b == 0xAB; }));
  EXPECT_FALSE(w().pb100.visible());
  EXPECT_EQ(Received(), "v#");
}

// On Read, a foreign identity stops right after "v" and resets the unit, leaving the images
// untouched and the window disconnected.
TEST_F(UnitCommands, ReadWithFailedIdentificationDisconnects) {
  Connect();
  unit().config.faults.foreignIdentity = true;
  const auto before = w().EEpromImage;
  w().cmdGet_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kCommandVersionMsg});
  EXPECT_EQ(Received(), "vR");
  EXPECT_EQ(w().EEpromImage, before);
  ExpectDisconnected();
}

// A unit of the other model found by the identification before a transfer:
// the model switch clears the settings and drops the connection, and the
// command stops there instead of talking to a link it has just closed.
// A unit that now identifies as the other model stops the command before
// any transfer; the window switches to that model and says why.
TEST_F(UnitCommands, OtherModelFoundBeforeATransferStopsTheCommand) {
  // The command to run and the sentence its message must contain.
  struct Case {
    const char* command;
    const char* notDone;
  };
  for (const Case& c : {Case{"Read", "Nothing was read."}, Case{"Write", "Nothing was written."},
                        Case{"Verify", "Nothing was verified."}}) {
    const std::string command = c.command;
    SCOPED_TRACE(command);
    Reopen({});
    Connect();
    unit().config.model = SimModel::LC5;
    const CommandOutcome outcome = command == "Read"    ? w().DoRead()
                                   : command == "Write" ? w().DoWrite()
                                                        : w().DoVerify();
    EXPECT_EQ(outcome.kind, FailureKind::OtherModel);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const std::string& text = dialogs.boxes[0].text;
    // rfind with a start position of 0 matches only at the very beginning, so this checks that the
    // text starts with the model sentence.
    EXPECT_EQ(text.rfind("The unit is a Lumacor-5, not a Lumacor-10.", 0), 0u) << text;
    EXPECT_NE(text.find(c.notDone), std::string::npos) << text;
    EXPECT_EQ(Received(), "vR");
    EXPECT_TRUE(w().optLC5.value());
    ExpectDisconnected();
    EXPECT_FALSE(w().lblBusy.visible());
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
  }
}

// An image of an unknown layout lets the unit go; the read does not take the
// connection up again.
TEST_F(UnitCommands, ReadOfAnUnknownLayoutLeavesTheUnitDisconnected) {
  // Changing this byte makes the image's layout unknown. The read runs all three steps, then
  // resets ("v#$R") and stays disconnected.
  UnitHoldsWindowSettings();
  unit().eeprom[443] = 191;
  Connect();
  w().cmdGet_Click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("not compatible with this storage layout"),
            std::string::npos);
  ExpectDisconnected();
  EXPECT_EQ(Received(), "v#$R");
}

TEST_F(UnitCommands, WriteThenVerify) {
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "old" : "current");
    SimConfig sc;
    sc.oldLayout = old;
    Reopen(sc);
    Connect();
    w().txtSrvMsg.setText("Written by test");
    w().cmdPut.click();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    // The current layout transfers 448 main and 3840 store bytes, the old one 512 and 4096. With
    // the two command bytes, the current layout gives 2 + 448 + 3840 = 4290 received bytes.
    const size_t mainBytes = old ? 512 : 448, storeBytes = old ? 4096 : 3840;
    EXPECT_EQ(unit().received.size(), 1 + 1 + mainBytes + storeBytes);
    EXPECT_TRUE(std::equal(w().EEpromImage.begin(), w().EEpromImage.begin() + mainBytes,
                           unit().eeprom.begin()));
    EXPECT_TRUE(std::equal(w().StoreImage.begin(), w().StoreImage.begin() + storeBytes,
                           unit().store.begin()));
    EXPECT_EQ(w().txtSrvMsg.text(), "Written by test");
    EXPECT_FALSE(w().pb100.visible());
    EXPECT_FALSE(w().lblBusy.visible());
    w().cmdVerify.click();
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{"EEprom and Store contents verified correctly"});
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::None);
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
  }
}

TEST_F(UnitCommands, RefusedStorePacketStopsTheWrite) {
  // The refused store packet ends the write with a warning that the unit is incomplete. The bar is
  // hidden and reset to 0, and the connection stays up.
  unit().config.faults.refusePacket = 7 + 3;
  Connect();
  w().cmdPut.click();
  EXPECT_EQ(dialogs.texts(),
            std::vector<std::string>{"Missing/bad response while putting EEprom\n\nThe unit now "
                                     "holds an incomplete configuration and must be written "
                                     "again."});
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::None);
  EXPECT_EQ(unit().received.size(), 2 + 448 + 192u);  // "v", "!", main block, three packets
  EXPECT_FALSE(w().pb100.visible());
  EXPECT_EQ(w().pb100.value(), 0);
  EXPECT_TRUE(w().UnitConnected);
}

// Old layout: bytes 440 to 511 are checked through the check value only.
TEST_F(UnitCommands, OldLayoutVerifyFailsThroughTheCheckValueAlone) {
  // Under the old layout, flipping byte 500 is caught only by the check value, so no "Verification
  // ERROR" line is logged. Flipping byte 100 instead is caught byte by byte and logged.
  SimConfig sc;
  sc.oldLayout = true;
  Reopen(sc);
  Connect();
  UnitHoldsWindowSettings();
  unit().eeprom[500] ^= 0xFF;
  w().cmdVerify.click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Failure on verification"});
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Exclamation);
  const auto& lines = Reporter().lines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Verification ERROR") != std::string::npos;
  }));
  unit().eeprom[500] ^= 0xFF;
  unit().eeprom[100] ^= 0xFF;
  dialogs.boxes.clear();
  w().cmdVerify.click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Failure on verification"});
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("+++ Verification ERROR in eeProm") != std::string::npos;
  }));
}

// A verify that stops in the store shows the comms failure box and then the general verification
// failure box.
TEST_F(UnitCommands, VerifyThatStopsInTheStore) {
  UnitHoldsWindowSettings();
  unit().config.faults.stopAfter = 448 + 2 + 10;
  Connect();
  w().cmdVerify.click();
  EXPECT_EQ(
      dialogs.texts(),
      (std::vector<std::string>{
          "Comms failure while verifying EEprom(s), please check Port, cables and connections",
          "Failure on verification"}));
  EXPECT_EQ(dialogs.boxes[0].title, "Communications Error");
  EXPECT_FALSE(w().pb100.visible());
}

// Bytes that the chip lost because the computer did not take them in time
// are told as that, not as a fault of the port or the cables; the read
// changes nothing.
TEST_F(UnitCommands, BytesLostInTheChipAreNotBlamedOnTheCables) {
  // The overrun reason replaces the advice about port and cables. A read still adds "Nothing was
  // changed."; a verify adds its second box instead.
  const std::string lost =
      ": the USB UART lost bytes from the Lumacor because the computer was too busy to take them "
      "in time, please retry the operation";
  const struct {
    const char* what;
    long stopAfter;
    std::vector<std::string> texts;
  } cases[] = {
      {"read",
       448 + 2 + 100,
       {"Comms failure while getting EEprom(s)" + lost + "\n\nNothing was changed."}},
      {"verify",
       448 + 2 + 10,
       {"Comms failure while verifying EEprom(s)" + lost, "Failure on verification"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(SimConfig{});
    UnitHoldsWindowSettings();
    std::fill(w().StoreImage.begin(), w().StoreImage.end(), 0xAB);
    Connect();
    dialogs.boxes.clear();
    sim->chipOverrun = true;
    unit().config.faults.stopAfter = c.stopAfter;
    if (std::string(c.what) == "read")
      w().cmdGet_Click();
    else
      w().cmdVerify.click();
    EXPECT_EQ(dialogs.texts(), c.texts);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].title, "Communications Error");
    if (std::string(c.what) == "read") {  // a verify packs the images from the settings
      EXPECT_TRUE(std::all_of(w().StoreImage.begin(), w().StoreImage.begin() + 4096,
                              [](uint8_t b) { return b == 0xAB; }));
    }
  }
}

// The wire trace is written when the environment or the per-user setting asks for it.
TEST_F(UnitCommands, WireTraceWhenAskedFor) {
  struct Case {
    const char* environment;
    const char* setting;
    bool traced;
  };
  const auto id = unit().Identity();
  // Probe and answer, "v", the three lines and their ends.
  const size_t bytes = 2 + 1 + id[0].size() + id[1].size() + id[2].size() + 3;
  // A set environment variable decides on its own ("1" traces even with the setting "0", and "0"
  // does not trace). Without it, the per-user setting decides. A traced connect logs one " wire "
  // line per byte.
  for (const Case& c : {Case{nullptr, "1", true}, Case{"1", "0", true}, Case{"0", "0", false},
                        Case{nullptr, nullptr, false}}) {
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + (c.setting ? c.setting : "-"));
    SetEnvironment("ZU10_WIRE_TRACE", c.environment);
    settings.values.clear();
    if (c.setting) settings.SaveSetting("ZU10-Zez", "Settings", "WireTrace", c.setting);
    Reopen({});
    Reporter().clear();
    w().cmdConnect_Click();
    ASSERT_TRUE(w().UnitConnected);
    const auto& lines = Reporter().lines();
    const auto traced = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find(" wire ") != std::string::npos;
    });
    EXPECT_EQ(static_cast<size_t>(traced), c.traced ? bytes : 0u);
  }
  // Unsets the variable so that later tests in the process do not trace.
  SetEnvironment("ZU10_WIRE_TRACE", nullptr);
}

// Each command returns what it came to; the window's messages are not read.
TEST_F(UnitCommands, CommandsReturnTheirOutcome) {
  struct Case {
    const char* name;
    void (*fault)(SimDevice&);
    CommandOutcome (frmMain::*command)();
    // The kind expected; any kind other than None must come with the Failed result.
    FailureKind kind;  // None: done
  };
  const Case cases[] = {
      {"connect", [](SimDevice&) {}, &frmMain::DoConnect, FailureKind::None},
      {"no device", [](SimDevice& d) { d.plugged = false; }, &frmMain::DoConnect,
       FailureKind::NoDevice},
      {"silent", [](SimDevice& d) { d.unit().config.faults.noProbeAnswer = true; },
       &frmMain::DoConnect, FailureKind::NoAnswer},
      {"foreign", [](SimDevice& d) { d.unit().config.faults.foreignIdentity = true; },
       &frmMain::DoConnect, FailureKind::BadIdentification},
      {"read", [](SimDevice&) {}, &frmMain::DoRead, FailureKind::None},
      {"read, bad check", [](SimDevice& d) { d.unit().config.faults.badCheck = SimBlock::Store; },
       &frmMain::DoRead, FailureKind::BadCheckValue},
      {"read, unit stops", [](SimDevice& d) { d.unit().config.faults.stopAfter = 100; },
       &frmMain::DoRead, FailureKind::TimeOut},
      {"read, other model", [](SimDevice& d) { d.unit().config.model = UnitType::LC5; },
       &frmMain::DoRead, FailureKind::OtherModel},
      {"read, foreign", [](SimDevice& d) { d.unit().config.faults.foreignIdentity = true; },
       &frmMain::DoRead, FailureKind::BadIdentification},
      {"write", [](SimDevice&) {}, &frmMain::DoWrite, FailureKind::None},
      {"write, refused", [](SimDevice& d) { d.unit().config.faults.refusePacket = 3; },
       &frmMain::DoWrite, FailureKind::PartlyWritten},
      {"write, first packet refused", [](SimDevice& d) { d.unit().config.faults.refusePacket = 1; },
       &frmMain::DoWrite, FailureKind::PartlyWritten},
      {"write, write command refused",
       [](SimDevice& d) { d.unit().config.faults.refuseWrite = true; }, &frmMain::DoWrite,
       FailureKind::Refused},
      {"verify, differs", [](SimDevice& d) { d.unit().store[5] ^= 0xFF; }, &frmMain::DoVerify,
       FailureKind::VerifyMismatch},
      {"verify, unit stops", [](SimDevice& d) { d.unit().config.faults.stopAfter = 1000; },
       &frmMain::DoVerify, FailureKind::TimeOut},
      {"read, bytes lost in the chip",
       [](SimDevice& d) {
         d.unit().config.faults.stopAfter = 100;
         d.chipOverrun = true;
       },
       &frmMain::DoRead, FailureKind::Overrun},
      {"verify, bytes lost in the chip",
       [](SimDevice& d) {
         d.unit().config.faults.stopAfter = 1000;
         d.chipOverrun = true;
       },
       &frmMain::DoVerify, FailureKind::Overrun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen(SimConfig{});
    // Commands other than Connect start connected, with the unit holding the window's settings, so
    // only the injected fault can make them fail.
    if (c.command != &frmMain::DoConnect) {
      Connect();
      UnitHoldsWindowSettings();
    }
    c.fault(*sim);
    // Calls the command through its member pointer, so every row runs the same checks on the
    // returned outcome.
    const CommandOutcome outcome = (w().*c.command)();
    EXPECT_EQ(outcome.kind, c.kind) << outcome.text;
    EXPECT_EQ(outcome.result,
              c.kind == FailureKind::None ? CommandResult::Done : CommandResult::Failed);
  }
  // On a clean unit, Verify and tuning button 2 both report done.
  Reopen(SimConfig{});
  Connect();
  UnitHoldsWindowSettings();
  EXPECT_TRUE(w().DoVerify().done());
  EXPECT_TRUE(w().DoTune(2).done());
}

// Four duplicates 2 s apart leave no room for a 5-second repeat, so the write cuts a repeat time
// and reports RepeatTimesCut. The store is still written in full.
TEST_F(UnitCommands, WriteWithRepeatTimesCutFailsButWrites) {
  Connect();
  w().lstDupCnt.setListIndex(4);
  w().lstDupRepTime.setListIndex(1);
  w().lstBtyRepTime.setListIndex(0);  // 5 seconds, below four duplicates 2 s apart
  const CommandOutcome outcome = w().DoWrite();
  ASSERT_FALSE(w().CutRepeatTimes.empty()) << "the case must cut a repeat time";
  EXPECT_EQ(outcome.kind, FailureKind::RepeatTimesCut);
  EXPECT_TRUE(
      std::equal(w().StoreImage.begin(), w().StoreImage.begin() + 3840, unit().store.begin()));
}

}  // namespace
}  // namespace zu10::test
