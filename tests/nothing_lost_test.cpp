// Failure paths that must lose nothing: the window, the images, the files and
// the unit are left as they were, or the user is told exactly what is not.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SimUnitFixture.h"
#include "TempDir.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

class NothingLost : public SimUnitFixture {
 protected:
  void Connect() {
    w().cmdConnect_Click();
    ASSERT_TRUE(w().UnitConnected) << (dialogs.boxes.empty() ? "" : dialogs.boxes.back().text);
    dialogs.boxes.clear();
    unit().received.clear();
  }
  std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  TempDir tmp;
};

// A compile line with a Windows-1252 byte is read as its character, saved
// as that byte and read back as the same text.
TEST_F(NothingLost, IdentificationByteAboveAsciiSavesAndReopens) {
  SimConfig c;
  c.compiled =
      "Compiled on 14 Mar 2006, 21\xB0"
      "C";
  Reopen(c);
  Connect();
  w().cmdGet_Click();
  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  const std::string shown =
      "Compiled on 14 Mar 2006, 21\xC2\xB0"
      "C";
  EXPECT_EQ(w().txtVer[1].text(), shown);
  const std::string path = tmp.Path("site.VI10");
  dialogs.files.push_back(path);
  w().MenuFileSaveAs_Click();
  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  EXPECT_NE(FileBytes(path).find("Version Line 1=" + c.compiled + "\r\n"), std::string::npos);
  w().MenuFileNew_Click();
  dialogs.files.push_back(path);
  w().MenuFileOpen_Click();
  EXPECT_EQ(w().txtVer[1].text(), shown);
}

// Each command that replaces the settings asks before dropping unsaved
// changes; Cancel stops it with everything kept, Discard lets it go on.
TEST_F(NothingLost, UnsavedChangesAreAskedAboutByEveryCommandThatDropsThem) {
  const std::string file = tmp.Path("other.LC5");
  {
    w().optLC5.setValue(true);
    dialogs.files.push_back(file);
    w().MenuFileSaveAs_Click();
    w().optVI10.setValue(true);
    ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  }
  bool closed = false;
  w().CloseWindow = [&] { closed = w().Form_QueryUnload(); };
  struct Case {
    const char* name;
    std::function<void()> run;
    std::function<bool()> ran;  // the command did its work
  };
  const Case cases[] = {
      {"New", [&] { w().MenuFileNew_Click(); },
       [&] { return w().txtBtyMsg.text() == "Warning: Low Battery"; }},
      {"Open",
       [&] {
         dialogs.files.push_back(file);
         w().MenuFileOpen_Click();
       },
       [&] { return w().optLC5.value(); }},
      {"model switch", [&] { w().optLC5.setValue(true); }, [&] { return w().optLC5.value(); }},
      {"Exit", [&] { w().MenuFileExit_Click(); }, [&] { return closed; }},
      {"Read",
       [&] {
         w().cmdConnect_Click();
         dialogs.boxes.clear();
         w().cmdGet_Click();
       },
       [&] { return w().txtBtyMsg.text() != "edited"; }},
  };
  for (const Case& c : cases) {
    for (Answer answer : {Answer::Cancel, Answer::Discard}) {
      SCOPED_TRACE(std::string(c.name) + (answer == Answer::Cancel ? " cancel" : " discard"));
      if (w().UnitConnected) w().cmdConnect_Click();
      w().optVI10.setValue(true);
      w().MenuFileNew_Click();
      closed = false;
      w().txtBtyMsg.setText("edited");
      ASSERT_TRUE(w().Modified());
      dialogs.boxes.clear();
      dialogs.answers = {answer};
      c.run();
      ASSERT_FALSE(dialogs.boxes.empty());
      EXPECT_EQ(dialogs.boxes[0].text, "Save changes to Untitled?");
      EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::SaveDiscardCancel);
      EXPECT_EQ(
          std::count_if(dialogs.boxes.begin(), dialogs.boxes.end(),
                        [](const auto& b) { return b.buttons == Buttons::SaveDiscardCancel; }),
          1);
      if (answer == Answer::Cancel) {
        EXPECT_FALSE(c.ran());
        EXPECT_EQ(w().txtBtyMsg.text(), "edited");
        EXPECT_TRUE(w().optVI10.value());
        EXPECT_TRUE(w().Modified());
      } else {
        EXPECT_TRUE(c.ran());
      }
    }
  }
}

// Save in the question saves (through Save As when there is no file name)
// and the command goes on; the settings are then unmodified.
TEST_F(NothingLost, SaveInTheQuestionSavesFirst) {
  w().txtBtyMsg.setText("edited");
  const std::string path = tmp.Path("kept.VI10");
  dialogs.answers = {Answer::Save};
  dialogs.files.push_back(path);
  w().MenuFileNew_Click();
  EXPECT_EQ(w().txtBtyMsg.text(), "Warning: Low Battery");
  EXPECT_FALSE(w().Modified());
  dialogs.files.push_back(path);
  w().MenuFileOpen_Click();
  EXPECT_EQ(w().txtBtyMsg.text(), "edited");
  EXPECT_FALSE(w().Modified());
  // A Save As cancelled from the question cancels the command.
  w().txtBtyMsg.setText("edited again");
  w().txtFileName.setText("");
  dialogs.answers = {Answer::Save};
  w().MenuFileNew_Click();
  EXPECT_EQ(w().txtBtyMsg.text(), "edited again");
}

// Connecting to a unit of the other model with unsaved changes asks before
// the switch clears them; Cancel disconnects and keeps them, silently.
TEST_F(NothingLost, OtherModelUnitAsksBeforeClearing) {
  unit().config.model = SimModel::LC5;
  w().txtBtyMsg.setText("edited");
  dialogs.answers = {Answer::Cancel};
  w().cmdConnect_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_FALSE(w().UnitConnected);
  EXPECT_EQ(Received().back(), 'R');
  EXPECT_TRUE(w().optVI10.value());
  EXPECT_EQ(w().txtBtyMsg.text(), "edited");
  dialogs.boxes.clear();
  dialogs.answers = {Answer::Discard};
  w().cmdConnect_Click();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_TRUE(w().UnitConnected);
  EXPECT_TRUE(w().optLC5.value());
  EXPECT_FALSE(w().Modified());
}

// Read, Save and Open leave the settings unmodified, Write does not (the
// file does not hold what was written); an edit and its undoing come and go.
TEST_F(NothingLost, ModifiedFollowsTheSettings) {
  int changes = 0;
  w().ModifiedChanged = [&] { ++changes; };
  EXPECT_FALSE(w().Modified());
  w().lstNORepCnt[2].setListIndex(3);
  EXPECT_TRUE(w().Modified());
  w().lstNORepCnt[2].setListIndex(0);
  EXPECT_FALSE(w().Modified());
  EXPECT_EQ(changes, 2);
  w().txtNOMsg[0].setText("x");
  Connect();
  // Write leaves the marker: no file holds the change yet.
  w().cmdPut_Click();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  EXPECT_TRUE(w().Modified());
  w().txtNOMsg[0].setText("y");
  dialogs.files.push_back(tmp.Path("a.VI10"));
  w().MenuFileSave_Click();
  EXPECT_FALSE(w().Modified());
}

// A unit whose call with paging off holds an out-of-range RIC can be read
// and saved; Write refuses it only once its paging is ticked, naming it.
TEST_F(NothingLost, HiddenOutOfRangeRICBlocksOnlyAWriteThatSendsIt) {
  w().chkNCPage[4].setValue(0);
  w().txtNCRIC[4].setText("9999999");
  ASSERT_TRUE(w().PackForCommand(frmMain::PackFor::Save));
  std::copy_n(w().EEpromImage.begin(), 512, unit().eeprom.begin());
  std::copy_n(w().EEpromImage.begin() + 448, 64, unit().persistent.begin());
  std::copy_n(w().StoreImage.begin(), 4096, unit().store.begin());
  w().ClearForm();
  Connect();
  w().cmdGet_Click();
  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  EXPECT_EQ(w().txtNCRIC[4].text(), "9999999");
  EXPECT_EQ(w().chkNCPage[4].value(), 0);
  dialogs.files.push_back(tmp.Path("backup.VI10"));
  w().MenuFileSaveAs_Click();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  EXPECT_EQ(w().txtFileName.text(), "backup.VI10");
  unit().received.clear();
  w().cmdPut_Click();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  EXPECT_EQ(unit().received.size(), 1 + 1 + 448 + 3840u);
  w().chkNCPage[4].setValue(1);
  unit().received.clear();
  w().cmdPut_Click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text.rfind("zone 5 NC RIC: 9999999 is not a valid RIC.", 0), 0u);
  EXPECT_NE(dialogs.boxes[0].text.find("Nothing was sent to the unit."), std::string::npos);
  EXPECT_EQ(w().SSTab1.tab(), kTabInputs);
  EXPECT_EQ(w().SSTab2.tab(), 4);
  EXPECT_TRUE(unit().received.empty());
}

// A read that is cut short or arrives with a wrong check value changes
// nothing: images, settings, file name and Write's state stay, and the
// message ends with a line that says so.
TEST_F(NothingLost, FailedReadChangesNothing) {
  struct Case {
    const char* name;
    long stopAfter;
    SimBlock badCheck;
    const char* first;  // the first box's text begins so
  };
  const Case cases[] = {
      {"cut in the main block", 100, SimBlock::None, "Comms failure"},
      {"cut in the store block", 448 + 2 + 100, SimBlock::None, "Comms failure"},
      {"cut in the persistent block", 448 + 2 + 3840 + 2 + 10, SimBlock::None, "Comms failure"},
      {"bad main check value", -1, SimBlock::Main, "CRC failure while getting EEprom,"},
      {"bad store check value", -1, SimBlock::Store, "CRC failure while getting Serial EEprom"},
      {"bad persistent check value", -1, SimBlock::Persistent,
       "CRC failure while getting persistent EEprom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen({});
    Connect();
    w().txtBtyMsg.setText("kept");
    w().lstNORepCnt[3].setListIndex(2);
    w().txtFileName.setText("site.VI10");
    w().MarkUnmodified();
    w().EEpromImage.fill(0x5A);
    w().StoreImage.fill(0xA5);
    w().cmdPut.setEnabled(false);
    unit().store[0] = 'N';  // the unit holds something else
    unit().config.faults.stopAfter = c.stopAfter;
    unit().config.faults.badCheck = c.badCheck;
    const EEprom eeprom = w().EEpromImage;
    const Store store = w().StoreImage;
    w().cmdGet_Click();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text.rfind(c.first, 0), 0u) << dialogs.boxes[0].text;
    const std::string& last = dialogs.boxes.back().text;
    EXPECT_EQ(last.substr(last.size() - 20), "Nothing was changed.") << last;
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(w().EEpromImage, eeprom);
    EXPECT_EQ(w().StoreImage, store);
    EXPECT_EQ(w().txtBtyMsg.text(), "kept");
    EXPECT_EQ(w().lstNORepCnt[3].listIndex(), 2);
    EXPECT_EQ(w().txtFileName.text(), "site.VI10");
    EXPECT_FALSE(w().cmdPut.enabled());
    EXPECT_FALSE(w().Modified());
    EXPECT_FALSE(w().pb100.visible());
    EXPECT_FALSE(w().lblBusy.visible());
    EXPECT_TRUE(w().UnitConnected);
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
  }
}

// What the identification of a unit set (the layout, its temperature
// controls, the version lines, Write's lock) is put back when the command
// fails after it or the user keeps the other model: a following Save or
// Write uses the layout the window held. (A unit of the old layout never
// acknowledges the write command, so any failed write to it may have stored
// part of the configuration: the identification then stays, as the unit
// does hold that layout.)
TEST_F(NothingLost, FailedCommandKeepsTheWindowsIdentification) {
  struct Case {
    const char* name;
    SimModel model;
    bool connectFirst;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"read cut short", SimModel::VI10, true,
       [&] {
         unit().config.faults.stopAfter = 100;
         w().cmdGet_Click();
       }},
      {"verify of other settings", SimModel::VI10, true,
       [&] {
         unit().store[0] = 'N';
         w().cmdVerify_Click();
       }},
      {"model switch refused at connect", SimModel::LC5, false,
       [&] {
         w().txtBtyMsg.setText("edited");
         dialogs.answers = {Answer::Cancel};
         w().cmdConnect_Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimConfig sc;
    sc.model = c.model;
    sc.oldLayout = true;
    sc.writeLocked = false;
    Reopen(sc);
    if (c.connectFirst) Connect();
    // The window holds a configuration of the current layout, from a file.
    w().OldEEpromLayout = false;
    w().SetVersionNow();
    w().WriteLocked = true;
    const std::array<std::string, 3> lines{"DE10 Version 2.10", "Compiled on file", "Layout"};
    for (size_t i = 0; i < 3; ++i) w().txtVer[i].setText(lines[i]);
    c.run();
    EXPECT_FALSE(dialogs.boxes.empty());
    EXPECT_FALSE(w().OldEEpromLayout);
    EXPECT_FALSE(w().lstTempChkTime.visible());
    EXPECT_TRUE(w().txtTempCal.visible());
    EXPECT_TRUE(w().WriteLocked);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(w().txtVer[i].text(), lines[i]);
    EXPECT_TRUE(w().optVI10.value());
    dialogs.boxes.clear();
  }
}

// A test modulation is ended ("0", then "R") before the program lets go of
// the unit: Disconnect, a model switch, shut-down. Normal Operation itself
// sends nothing more than "0" and the reset.
TEST_F(NothingLost, TestModulationIsEndedBeforeTheUnitIsLetGo) {
  struct Case {
    const char* name;
    int tune;
    std::function<void()> letGo;
    const char* sent;
  };
  const Case cases[] = {
      {"disconnect", 4, [&] { w().cmdConnect_Click(); }, "40R"},
      {"model switch", 5, [&] { w().optLC5.setValue(true); }, "50R"},
      {"exit", 4, [&] { w().MenuFileExit_Click(); }, "40R"},
      {"normal operation", 4, [&] { w().cmdPreamble[0].click(); }, "40R"},
      {"disconnect without tuning", -1, [&] { w().cmdConnect_Click(); }, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen({});
    w().CloseWindow = [&] {
      if (w().Form_QueryUnload()) w().ReleaseUnit();
    };
    Connect();
    if (c.tune >= 0) {
      w().cmdPreamble[static_cast<size_t>(c.tune)].click();
      EXPECT_TRUE(w().lblTuning.visible());
      EXPECT_NE(
          w().lblTuning.caption().find(w().cmdPreamble[static_cast<size_t>(c.tune)].caption()),
          std::string::npos);
      EXPECT_NE(w().lblTuning.caption().find("Normal Operation"), std::string::npos);
    }
    c.letGo();
    EXPECT_EQ(Received(), c.sent);
    EXPECT_FALSE(w().lblTuning.visible());
    EXPECT_EQ(w().Usb.LinkHandle, 0u);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  }
}

// A unit lost with a test modulation on may have left the transmitter in it:
// the label stays and says so until a unit connected again is set to Normal
// Operation (or let go, which ends the modulation too).
TEST_F(NothingLost, ATestModulationLostWithTheUnitStaysShown) {
  struct Case {
    const char* name;
    std::function<void()> end;
    const char* sent;
  };
  const Case cases[] = {
      {"normal operation", [&] { w().cmdPreamble[0].click(); }, "0R"},
      {"disconnect", [&] { w().cmdConnect_Click(); }, "0R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen({});
    Connect();
    w().cmdPreamble[3].click();
    sim->plugged = false;
    w().tmrConnect.tick();
    EXPECT_FALSE(w().UnitConnected);
    EXPECT_TRUE(w().lblTuning.visible());
    EXPECT_EQ(w().lblTuning.caption(),
              w().cmdPreamble[3].caption() +
                  " may still be on: the unit was lost. Connect a unit again and choose Normal "
                  "Operation.");
    EXPECT_EQ(w().TestModulation, 3);
    sim->plugged = true;
    Connect();
    EXPECT_TRUE(w().lblTuning.visible());
    c.end();
    EXPECT_EQ(Received(), c.sent);
    EXPECT_FALSE(w().lblTuning.visible());
    EXPECT_EQ(w().TestModulation, 0);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  }
}

// A write that fails after its command was taken says that the unit may hold
// an incomplete configuration; only a refused write command does not. The
// outcome says so too.
TEST_F(NothingLost, WriteThatFailsPartWaySaysTheUnitIsIncomplete) {
  for (int packet : {0, 1, 10}) {
    SCOPED_TRACE(packet);
    Reopen({});
    Connect();
    unit().config.faults.refusePacket = packet;
    unit().config.faults.refuseWrite = packet == 0;
    const CommandOutcome outcome = w().DoWrite();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text.rfind("Missing/bad response while putting EEprom", 0), 0u);
    const bool incomplete = packet > 0;
    EXPECT_EQ(dialogs.boxes[0].text.find("incomplete configuration") != std::string::npos,
              incomplete);
    EXPECT_EQ(outcome.kind, incomplete ? FailureKind::PartlyWritten : FailureKind::Refused);
  }
}

// A unit that does not answer the presence probe is told.
TEST_F(NothingLost, SilentUnitIsTold) {
  unit().config.faults.noProbeAnswer = true;
  const CommandOutcome outcome = w().DoConnect();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kNoAnswer});
  EXPECT_EQ(outcome.kind, FailureKind::NoAnswer);
  EXPECT_FALSE(w().UnitConnected);
}

// Closing the window after a test modulation ends it before the program lets
// go of the unit; zu10 tune keeps it on.
TEST_F(NothingLost, ShutDownEndsATestModulationUnlessAskedToKeepIt) {
  Connect();
  w().cmdPreamble[3].click();
  w().KeepTestModulation = true;
  w().ReleaseUnit();
  EXPECT_EQ(Received(), "3");
  w().KeepTestModulation = false;
  w().Form_Unload();
  EXPECT_EQ(Received(), "30R");
}

// Save As under the other model's extension is refused with the extension
// the configuration needs, and the dialog asks again.
TEST_F(NothingLost, SaveAsRefusesTheOtherModelsExtension) {
  w().optLC5.setValue(true);
  dialogs.files = {tmp.Path("ten.VI10"), tmp.Path("five.LC5")};
  w().MenuFileSaveAs_Click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text.rfind(
                "A Lumacor-5 configuration is saved in a file ending \".LC5\"", 0),
            0u);
  EXPECT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(tmp.Path("ten.VI10")));
  EXPECT_TRUE(std::filesystem::exists(tmp.Path("five.LC5")));
  EXPECT_EQ(w().txtFileName.text(), "five.LC5");
  // The other way round; a cancel in the second dialog saves nothing.
  w().optVI10.setValue(true);
  dialogs.boxes.clear();
  dialogs.files = {tmp.Path("again.LC5")};
  w().MenuFileSaveAs_Click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("ending \".VI10\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp.Path("again.LC5")));
}

// A file whose zone 4 NO record has a bad function byte opens whole: every
// other call loads, and one message names that call.
TEST_F(NothingLost, BadFunctionByteInAFileIsNamedAndTheRestLoads) {
  w().txtNOMsg[3].setText("zone four");
  w().txtNCMsg[3].setText("after it");
  w().txtBtyMsg.setText("battery after it");
  w().lstNOFunc[3].setListIndex(1);
  const std::string path = tmp.Path("bad.VI10");
  dialogs.files.push_back(path);
  w().MenuFileSaveAs_Click();
  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
  std::string text = FileBytes(path);
  const size_t store = text.find("[SerialEEprom]\r\nContents=") + 25;
  text.replace(store + 2 * (128 * 3 + 9), 2, "00");
  std::ofstream(path, std::ios::binary) << text;
  w().ClearForm();
  w().lstNOFunc[3].setListIndex(2);
  dialogs.answers = {Answer::Discard};
  dialogs.files.push_back(path);
  w().MenuFileOpen_Click();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_NE(dialogs.boxes[1].text.find("not A to D: zone 4 NO\n"), std::string::npos)
      << dialogs.boxes[1].text;
  EXPECT_EQ(w().txtFileName.text(), "bad.VI10");
  EXPECT_EQ(w().txtNOMsg[3].text(), "zone four");
  EXPECT_EQ(w().lstNOFunc[3].text(), "C");  // kept
  EXPECT_EQ(w().txtNCMsg[3].text(), "after it");
  EXPECT_EQ(w().txtBtyMsg.text(), "battery after it");
}

}  // namespace
}  // namespace zu10::test
