/*
 * Tests the codec that packs the settings model into an EEPROM image and interprets an image back
 * into the model. The four marker bytes at 440 choose the old or current layout, or make the codec
 * refuse the image. Most tests set controls on the fixture's model m and call PackEEprom to check
 * bytes through Word and Long. They then move the controls away, by hand or with Disturb, and call
 * InterpretEEprom to show the stored value restores them. Failures surface as reports, as the
 * Unread.settings list or as the CutRepeatTimes list, all checked here.
 */
#include "codec/EEpromLayout.h"

#include <algorithm>

#include "CodecFixture.h"

namespace zu10 {
namespace {

using test::CodecFixture;

class EEpromLayoutTest : public CodecFixture {};

// Each marker either selects a layout or is refused. A refused image must leave every setting and
// the layout flag untouched.
TEST_F(EEpromLayoutTest, MarkerChoosesTheLayoutOrIsRefusedWithNoSettingChanged) {
  struct Case {
    uint8_t marker[4];
    Layout layout;
  } cases[] = {
      {{0, 0, 0, 0}, Layout::Old},
      {{255, 255, 255, 255}, Layout::Old},
      {{202, 254, 186, 190}, Layout::Current},
      {{202, 254, 186, 191}, Layout::Incompatible},
      {{0, 0, 0, 255}, Layout::Incompatible},
      {{190, 186, 254, 202}, Layout::Incompatible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.marker[0]) << "," << int(c.marker[3]));
    Model m;  // a fresh model per case, so that every case can change it
    test::PrepareModel(m);
    // An image whose every setting differs from the model's.
    m.EEpromImage.fill(0x11);
    std::copy(std::begin(c.marker), std::end(c.marker), m.EEpromImage.begin() + 440);
    // The flag is set opposite to what a successful read would give (true for Current, false for
    // Old), so only interpretation can make it match. For Incompatible it starts true and must
    // stay true.
    m.OldEEpromLayout = c.layout != Layout::Old;
    // TraceImages makes InterpretEEprom log a hex dump of the image.
    m.TraceImages = true;
    const auto before = test::Snapshot(m);
    Reporter().clear();

    EXPECT_EQ(RecogniseLayout(m.EEpromImage), c.layout);
    const EEpromInterpretation found = InterpretEEprom(m);

    EXPECT_EQ(found.interpreted, c.layout != Layout::Incompatible);
    EXPECT_EQ(found.layout, c.layout);
    // The dump is traced first, whatever the layout: row 01A0 holds the marker.
    const auto& lines = Reporter().lines();
    // Row 01A0 covers bytes 416 to 439, which are 24 fill bytes, followed by the marker at 440 to
    // 443. A marker row in the log shows the dump was written even for a refused image.
    std::string row = "01A0:";
    for (int i = 0; i < 24; ++i) row += " 11";
    for (uint8_t b : c.marker) row.append(" ").append(Hex2(b));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(row) != std::string::npos;
    }));
    if (c.layout == Layout::Incompatible) {
      EXPECT_EQ(test::Snapshot(m), before);
      EXPECT_TRUE(m.OldEEpromLayout);  // unchanged
    } else {
      // An interpreted image of 0x11 bytes differs from every prepared setting, so the snapshot
      // must change.
      EXPECT_NE(test::Snapshot(m), before);
      EXPECT_EQ(m.OldEEpromLayout, c.layout == Layout::Old);
    }
    // No case reports an error, not even a refused image.
    EXPECT_TRUE(reports().empty());
  }
}

// The dump of an interpreted image goes to the log only when asked for (the
// window asks with the wire trace on).
TEST_F(EEpromLayoutTest, InterpretingLogsNoDumpUnlessAsked) {
  for (bool trace : {false, true}) {
    SCOPED_TRACE(trace);
    Reporter().clear();
    m.TraceImages = trace;
    ASSERT_TRUE(PackEEprom(m));
    ASSERT_TRUE(InterpretEEprom(m));
    const auto& lines = Reporter().lines();
    const bool dumped = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      // "0000: " labels the first dump row, so it appears only when a dump was logged.
      return l.find("0000: ") != std::string::npos;
    });
    EXPECT_EQ(dumped, trace);
  }
}

TEST_F(EEpromLayoutTest, FillMarkerConstantsAndTemperatureOfEachLayout) {
  struct Case {
    bool old;
    uint8_t fill;     // 444 to 447, and the unused bytes
    uint8_t mark[4];  // 440 to 443
    int tempChk;      // byte 437 with a check interval of 40 minutes
    int tempCal;      // word 438
    int readBack;     // word 449 after the pack (persistent region kept or cleared)
  } cases[] = {
      {true, 0, {0, 0, 0, 0}, 240, 20382, 0},
      {false, 255, {202, 254, 186, 190}, 0, 0, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old ? "old" : "current");
    // Bytes 449 and 450 hold 0x1234 with the low byte first. The current layout keeps that word
    // through the pack; the old layout clears it.
    m.EEpromImage.fill(0x5A);
    m.EEpromImage[449] = 0x34;
    m.EEpromImage[450] = 0x12;
    m.OldEEpromLayout = c.old;
    // 2400 is the 40-minute check interval. The old layout stores 240 in byte 437, while the
    // current layout leaves 0 there.
    Select(m.lstTempChkTime, 2400);
    m.txtTempCal.setText("777");

    ASSERT_TRUE(PackEEprom(m));

    const EEprom& im = m.EEpromImage;
    // Bytes 2 to 5 hold the constants 9, 6, 21, 4 in both layouts.
    EXPECT_EQ(std::vector<int>(im.begin() + 2, im.begin() + 6), (std::vector<int>{9, 6, 21, 4}));
    EXPECT_EQ(std::vector<int>(im.begin() + 440, im.begin() + 444),
              std::vector<int>(std::begin(c.mark), std::end(c.mark)));
    EXPECT_EQ(std::count(im.begin() + 444, im.begin() + 448, c.fill), 4);
    EXPECT_EQ(im[437], c.tempChk);
    EXPECT_EQ(Word(438), c.tempCal);
    EXPECT_EQ(Word(449), c.readBack);
    EXPECT_EQ(im[512], 0x5A);  // the spare byte is never packed
    // Byte 511 is zeroed only in the old layout.
    EXPECT_EQ(im[511], c.old ? 0 : 0x5A);

    // Interpreting the packed image keeps the layout.
    m.OldEEpromLayout = !c.old;
    ASSERT_TRUE(InterpretEEprom(m));
    EXPECT_EQ(m.OldEEpromLayout, c.old);
    EXPECT_EQ(m.txtTempCal.text(), std::to_string(c.old ? 20382 : 0x1234));
  }
}

TEST_F(EEpromLayoutTest, PersistentRegionSurvivesAPackAndIsReadInTheCurrentLayout) {
  m.OldEEpromLayout = false;
  m.EEpromImage[448] = 30;  // 5 minutes
  PutEEpromWord(m.EEpromImage, 449, 19999);
  m.EEpromImage[500] = 0x42;
  Select(m.lstTempChkTimeNew, 600);
  m.txtTempCal.setText("123");

  ASSERT_TRUE(PackEEprom(m));
  EXPECT_EQ(m.EEpromImage[448], 30);
  EXPECT_EQ(Word(449), 19999);
  EXPECT_EQ(m.EEpromImage[500], 0x42);

  ASSERT_TRUE(InterpretEEprom(m));
  EXPECT_EQ(m.lstTempChkTimeNew.itemData(), 300);
  EXPECT_EQ(m.txtTempCal.text(), "19999");
}

// Word 8 holds the battery threshold, at roughly 149 per tenth of a volt: 120 tenths gives 17873
// and 0 gives 0.
TEST_F(EEpromLayoutTest, BatteryThresholdScaling) {
  struct Case {
    int32_t tenths;
    int32_t word;
  } cases[] = {
      {120, 17873},  // 12.0 V
      {1, 149},      // reads back as 1.0004 tenths: the nearest row, not the next one up
      {0, 0},       {115, 17129}, {300, 44684},  // 30.0008 tenths: still the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tenths);
    Select(m.lstBtyLvl, c.tenths);
    ASSERT_TRUE(PackEEprom(m));
    EXPECT_EQ(Word(8), c.word);
  }
}

TEST_F(EEpromLayoutTest, EveryBatteryLevelSurvivesPackAndInterpret) {
  // Write and Save interpret the image they packed, so a level that read back
  // one row higher would creep up by 0.1 V on every save.
  for (int32_t tenths = 0; tenths <= 300; ++tenths) {
    Select(m.lstBtyLvl, tenths);
    ASSERT_TRUE(PackEEprom(m));
    // The list is moved to another row before interpreting, so only the interpreted value can
    // bring it back to the packed one.
    Select(m.lstBtyLvl, tenths == 50 ? 60 : 50);
    ASSERT_TRUE(InterpretEEprom(m));
    EXPECT_EQ(m.lstBtyLvl.itemData(), tenths);
  }
}

// The allowance is 750 plus the duplicate count times the duplicate time; with a count of 0 the
// time is ignored. For example 4 × 2000 + 750 = 8750, so a 20000 repeat is stored as 11250.
// Offsets 26 and 66 are zone 5's NO and NC repeat times (10 + 4 × 4 and 50 + 4 × 4).
TEST_F(EEpromLayoutTest, RepeatTimesAreStoredLessTheDuplicateAllowance) {
  struct Case {
    int32_t dupCnt, dupTime, allowance, repTime, stored;
  } cases[] = {
      {0, 1000, 750, 5000, 4250},
      {0, 2000, 750, 5000, 4250},
      {4, 2000, 8750, 20000, 11250},
      {2, 1000, 2750, 604800000, 604797250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowance);
    Select(m.lstDupCnt, c.dupCnt);
    Select(m.lstDupRepTime, c.dupTime);
    EXPECT_EQ(DuplicateAllowance(m), c.allowance);
    Select(m.lstBtyRepTime, c.repTime);
    Select(m.lstSrvRepTime, c.repTime);
    for (int k = 0; k < 10; ++k) {
      Select(m.lstNORepTime[static_cast<size_t>(k)], c.repTime);
      Select(m.lstNCRepTime[static_cast<size_t>(k)], c.repTime);
    }
    ASSERT_TRUE(PackEEprom(m));
    EXPECT_EQ(m.EEpromImage[118], c.dupCnt);
    EXPECT_EQ(Long(119), c.dupTime);
    for (int offset : {90, 94, 10 + 16, 50 + 16}) EXPECT_EQ(Long(offset), c.stored) << offset;
    EXPECT_TRUE(m.CutRepeatTimes.empty());

    // Disturb moves each list away. Interpreting must add the allowance back, so a stored 4250
    // returns as the 5000 row.
    for (ListBox* box : {&m.lstBtyRepTime, &m.lstSrvRepTime, &m.lstNORepTime[4], &m.lstNCRepTime[4],
                         &m.lstDupCnt, &m.lstDupRepTime})
      Disturb(*box);
    ASSERT_TRUE(InterpretEEprom(m));
    EXPECT_EQ(m.lstDupCnt.itemData(), c.dupCnt);
    EXPECT_EQ(m.lstDupRepTime.itemData(), c.dupTime);
    for (ListBox* box :
         {&m.lstBtyRepTime, &m.lstSrvRepTime, &m.lstNORepTime[4], &m.lstNCRepTime[4]})
      EXPECT_EQ(box->itemData(), c.repTime) << box->name();
  }
}

TEST_F(EEpromLayoutTest, RepeatTimeShorterThanTheAllowanceIsStoredAsZeroAndNamed) {
  Select(m.lstDupCnt, 4);
  Select(m.lstDupRepTime, 2000);  // allowance 8750
  for (int k = 0; k < 10; ++k) {
    Select(m.lstNORepTime[static_cast<size_t>(k)], 10000);
    Select(m.lstNCRepTime[static_cast<size_t>(k)], 10000);
  }
  Select(m.lstSrvRepTime, 5000);
  Select(m.lstBtyRepTime, 5000);
  Select(m.lstNORepTime[2], 5000);
  Select(m.lstNCRepTime[9], 5000);
  // The other repeat times are 10 seconds: 1250 after the allowance.

  EXPECT_TRUE(PackEEprom(m));
  // Each 5000 repeat time is shorter than the 8750 allowance, so all four of its bytes are 0.
  // Offset 18 is zone 3 NO and offset 86 is zone 10 NC.
  for (int offset : {94, 90, 10 + 8, 50 + 36})
    EXPECT_EQ(std::count(m.EEpromImage.begin() + offset, m.EEpromImage.begin() + offset + 4, 0), 4)
        << offset;
  // Zone 1's NC repeat time: 10000 − 8750 = 1250.
  EXPECT_EQ(Long(50), 1250);
  // The cut settings are named in the order the pack visits them. Cutting is not an error, so
  // nothing is reported and the pack succeeds.
  EXPECT_EQ(m.CutRepeatTimes,
            (std::vector<std::string>{"In-service repeat time", "Battery low repeat time",
                                      "Zone 3 Normally Open repeat time",
                                      "Zone 10 Normally Closed repeat time"}));
  EXPECT_TRUE(reports().empty());

  // The next pack starts a fresh list.
  Select(m.lstDupCnt, 0);
  EXPECT_TRUE(PackEEprom(m));
  EXPECT_TRUE(m.CutRepeatTimes.empty());
}

// Filter and interval codes are divided by ten with ties going to the even value: 15 gives 2, 25
// gives 2 and 35 gives 4. Word 423 is zone 10's NC filter (405 + 2 × 9).
TEST_F(EEpromLayoutTest, DivideByTenFieldsRoundHalfToEven) {
  struct Case {
    int32_t code;
    int32_t stored;
  } cases[] = {{100, 10}, {25000, 2500}, {14, 1}, {15, 2}, {25, 2}, {35, 4}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Byte 6 (the battery check interval) takes the cases that fit a byte.
    for (ListBox* box : {&m.lstNOFilter[0], &m.lstNCFilter[9], &m.lstBtyChkTime}) {
      // Byte 6 cannot hold 2500, so the battery list gets code 0 for that case instead.
      box->addItem("test", box == &m.lstBtyChkTime && c.stored > 255 ? 0 : c.code);
      box->setListIndex(box->count() - 1);
    }
    ASSERT_TRUE(PackEEprom(m));
    EXPECT_EQ(Word(385), c.stored);
    EXPECT_EQ(Word(405 + 18), c.stored);
    EXPECT_EQ(m.EEpromImage[6], c.stored > 255 ? 0 : c.stored);
  }
}

// A value too wide for its field fails the pack with a single overflow report from PackEEprom. The
// written and notYet bytes show the pack stops at the failing step: earlier steps have written
// their bytes and later steps have not.
TEST_F(EEpromLayoutTest, AValueThatDoesNotFitItsFieldStopsThePack) {
  struct Case {
    ListBox* box;
    int32_t code;
    int written;  // a byte packed before the failing step
    int notYet;   // a byte of a later step, still as the fill left it
  } cases[] = {
      {&m.lstBtyChkTime, 2560, 118, 7},      // 256 in byte 6
      {&m.lstBtyFailCnt, 256, 6, 8},         // byte 7
      {&m.lstNOFilter[2], 655360, 385, 18},  // 65536 in word 389
      {&m.lstNORepCnt[0], 300, 385, 225},    // byte 98
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->name());
    Reporter().clear();
    m.OldEEpromLayout = false;
    c.box->addItem("too big", c.code);
    c.box->setListIndex(c.box->count() - 1);
    m.EEpromImage.fill(0x5A);

    EXPECT_FALSE(PackEEprom(m));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].module, "frmMain");
    EXPECT_EQ(reports()[0].procedure, "PackEEprom");
    EXPECT_EQ(reports()[0].error.number, kErrOverflow);
    EXPECT_NE(m.EEpromImage[static_cast<size_t>(c.written)], 255);
    EXPECT_EQ(m.EEpromImage[static_cast<size_t>(c.notYet)], 255);
    // Row 0 is selected again so the next case starts with this list in range; the added row stays
    // in the list unselected.
    c.box->setListIndex(0);
  }
}

// Zone index z sets bit z of its word, so index 6 gives 64 and index 9 gives 512. Every other flag
// word stays 0. The box is then cleared, and interpreting must set that one box again and no
// other.
TEST_F(EEpromLayoutTest, FlagWordsCarryOneBitPerZone) {
  struct Case {
    ZoneArray<CheckBox> Settings::*check;
    int word;
  } cases[] = {
      {&Settings::chkNOPage, 141},      {&Settings::chkNCPage, 143},
      {&Settings::chkNOSndr, 425},      {&Settings::chkNCSndr, 427},
      {&Settings::chkNOFirstOnly, 429}, {&Settings::chkNCFirstOnly, 431},
      {&Settings::chkNOComplete, 433},  {&Settings::chkNCComplete, 435},
  };
  for (const Case& c : cases) {
    for (int z : {0, 6, 9}) {
      SCOPED_TRACE(testing::Message() << c.word << " zone index " << z);
      (m.*c.check)[static_cast<size_t>(z)].setValue(1);
      ASSERT_TRUE(PackEEprom(m));
      for (const Case& other : cases)
        EXPECT_EQ(Word(other.word), other.word == c.word ? 1 << z : 0) << other.word;

      (m.*c.check)[static_cast<size_t>(z)].setValue(0);
      ASSERT_TRUE(InterpretEEprom(m));
      for (const Case& other : cases)
        for (int k = 0; k < 10; ++k)
          EXPECT_EQ((m.*other.check)[static_cast<size_t>(k)].value(),
                    other.word == c.word && k == z ? 1 : 0);
      (m.*c.check)[static_cast<size_t>(z)].setValue(0);
    }
  }
}

// Word 141 carries zone 10's NO paging bit (512) together with battery enable (1024) and
// in-service enable (2048). Word 143 holds zone 1's NC paging bit (1), and POCSAG inversion is bit
// 4096 of word 0.
TEST_F(EEpromLayoutTest, PagingWordAlsoCarriesTheBatteryAndInServiceEnables) {
  struct Case {
    int bty, srv, pocsInv;
    int32_t word141, word0;
  } cases[] = {
      {0, 0, 0, 512, 0},
      {1, 0, 1, 512 + 1024, 4096},
      {0, 1, 0, 512 + 2048, 0},
      {1, 1, 1, 512 + 1024 + 2048, 4096},
  };
  for (const Case& c : cases) {
    m.chkNOPage[9].setValue(1);
    m.chkNCPage[0].setValue(1);
    m.chkBtyEnable.setValue(c.bty);
    m.chkInSrvEnable.setValue(c.srv);
    m.chkPocsInv.setValue(c.pocsInv);
    ASSERT_TRUE(PackEEprom(m));
    EXPECT_EQ(Word(141), c.word141);
    EXPECT_EQ(Word(143), 1);
    EXPECT_EQ(Word(0), c.word0);

    // Each box is inverted so that interpreting must restore the packed state.
    for (CheckBox* box : {&m.chkBtyEnable, &m.chkInSrvEnable, &m.chkPocsInv})
      box->setValue(1 - box->value());
    ASSERT_TRUE(InterpretEEprom(m));
    EXPECT_EQ(m.chkBtyEnable.value(), c.bty);
    EXPECT_EQ(m.chkInSrvEnable.value(), c.srv);
    EXPECT_EQ(m.chkPocsInv.value(), c.pocsInv);
  }
}

// Zone index z sits at offset + stride × z. For example zone index 9's NO repeat time is at 10 +
// 36 = 46, and its 60000 is stored as 59250, which is 750 less.
TEST_F(EEpromLayoutTest, ZoneValueFieldsSitAtTheirOffsets) {
  struct Case {
    ZoneArray<ListBox> Settings::*list;
    int offset, stride, width;
    int32_t code, stored;
  } cases[] = {
      {&Settings::lstNORepTime, 10, 4, 4, 60000, 59250},
      {&Settings::lstNCRepTime, 50, 4, 4, 90000, 89250},
      {&Settings::lstNORepCnt, 98, 1, 1, 255, 255},
      {&Settings::lstNCRepCnt, 108, 1, 1, 3, 3},
      {&Settings::lstNOSndr, 145, 4, 4, 604800000, 604800000},
      {&Settings::lstNCSndr, 185, 4, 4, 2000, 2000},
      {&Settings::lstNODly, 225, 4, 4, 30000, 30000},
      {&Settings::lstNCDly, 265, 4, 4, 7200000, 7200000},
      {&Settings::lstNOSndrDly, 305, 4, 4, 3000, 3000},
      {&Settings::lstNCSndrDly, 345, 4, 4, 86400000 * 2, 86400000 * 2},
      {&Settings::lstNOFilter, 385, 2, 2, 100, 10},
      {&Settings::lstNCFilter, 405, 2, 2, 25000, 2500},
  };
  // width 1 reads a byte, width 2 a Word and width 4 a Long.
  auto read = [&](int offset, int width) {
    return width == 1   ? m.EEpromImage[static_cast<size_t>(offset)]
           : width == 2 ? Word(offset)
                        : Long(offset);
  };
  for (const Case& c : cases) {
    for (int z : {0, 5, 9}) {
      ListBox& box = (m.*c.list)[static_cast<size_t>(z)];
      SCOPED_TRACE(testing::Message() << box.name() << " zone index " << z);
      Select(box, c.code);
      ASSERT_TRUE(PackEEprom(m));
      EXPECT_EQ(read(c.offset + c.stride * z, c.width), c.stored);
      // The neighbouring zones keep the first row's value.
      const int32_t first = read(c.offset + c.stride * (z == 0 ? 1 : z - 1), c.width);
      EXPECT_NE(first, c.stored);

      Disturb(box);
      ASSERT_TRUE(InterpretEEprom(m));
      EXPECT_EQ(box.itemData(), c.code);
      if (c.code == 255) {
        EXPECT_EQ(box.text(), "Repeat Continuously");
      }
      // Row 0 is selected again so that later zones see this zone as a neighbour still on the
      // first row.
      box.setListIndex(0);
    }
  }
}

// A stored value that no row of its list carries leaves the row as it was,
// and the setting is named; a pack of the window's own rows names nothing.
TEST_F(EEpromLayoutTest, ValueWithoutARowKeepsTheRowAndIsNamed) {
  // A round trip of the window's own rows leaves nothing unread.
  ASSERT_TRUE(PackEEprom(m));
  ASSERT_TRUE(InterpretEEprom(m));
  EXPECT_TRUE(m.Unread.settings.empty());
  Select(m.lstNOSndrDly[1], 3000);
  Select(m.lstNCFilter[6], 25000);
  Select(m.lstDupCnt, 0);
  PutEEpromLong(m.EEpromImage, 305 + 4 * 1, 2000000000);  // zone 2 NO sounder delay
  PutEEpromWord(m.EEpromImage, 405 + 2 * 6, 60000);       // zone 7 NC filter: above every row
  m.EEpromImage[118] = 99;                                // duplicate count
  m.EEpromImage[123 + 4] = 42;                            // zone 5 mode: no such code
  // Each unmatched value leaves its list on the row chosen above. The names come in the order
  // interpreting reaches them, which is not the order they were written.
  ASSERT_TRUE(InterpretEEprom(m));
  EXPECT_EQ(m.lstNOSndrDly[1].itemData(), 3000);
  EXPECT_EQ(m.lstNCFilter[6].itemData(), 25000);
  EXPECT_EQ(m.lstDupCnt.itemData(), 0);
  EXPECT_EQ(m.Unread.settings,
            (std::vector<std::string>{"Duplicate count", "zone 7 NC filter", "zone 5 mode",
                                      "zone 2 NO sounder delay"}));
}

TEST_F(EEpromLayoutTest, OnlyTheEntryDelaysOfZones8And9AreStored) {
  // Every delay list gets a row, but only zones 8 and 9 (indices 7 and 8) are packed, as longs at
  // 133 and 137. After interpreting, the other zones keep the 90000 chosen just before.
  for (int k = 0; k < 10; ++k) Select(m.lstDlyTime[static_cast<size_t>(k)], 45000);
  Select(m.lstDlyTime[7], 120000);
  Select(m.lstDlyTime[8], 300000);
  ASSERT_TRUE(PackEEprom(m));
  EXPECT_EQ(Long(133), 120000);
  EXPECT_EQ(Long(137), 300000);

  for (int k = 0; k < 10; ++k) Select(m.lstDlyTime[static_cast<size_t>(k)], 90000);
  ASSERT_TRUE(InterpretEEprom(m));
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(m.lstDlyTime[static_cast<size_t>(k)].itemData(), k == 7   ? 120000
                                                               : k == 8 ? 300000
                                                                        : 90000);
}

// An all-0xFF image has the old layout's marker. Every zone flag bit and both enables read as on,
// the modes stay unchanged, and burglar-alarm mode stays off.
TEST_F(EEpromLayoutTest, BlankImageTurnsEveryZoneFlagOn) {
  m.EEpromImage.fill(0xFF);
  const auto modes = [&] {
    std::vector<int> v;
    for (const ListBox& b : m.lstMode) v.push_back(b.listIndex());
    return v;
  };
  const auto modesBefore = modes();

  ASSERT_TRUE(InterpretEEprom(m));
  EXPECT_TRUE(m.OldEEpromLayout);
  for (auto check : {&Settings::chkNOPage, &Settings::chkNCPage, &Settings::chkNOSndr,
                     &Settings::chkNCSndr, &Settings::chkNOFirstOnly, &Settings::chkNCFirstOnly,
                     &Settings::chkNOComplete, &Settings::chkNCComplete})
    for (const CheckBox& box : m.*check) EXPECT_EQ(box.value(), 1) << box.name() << box.index();
  EXPECT_EQ(m.chkBtyEnable.value(), 1);
  EXPECT_EQ(m.chkInSrvEnable.value(), 1);
  // Mode 255 matches no row: every zone keeps its mode.
  EXPECT_EQ(modes(), modesBefore);
  EXPECT_FALSE(m.BAActive);
}

TEST_F(EEpromLayoutTest, ZoneModesAreSetFromZone10Down) {
  ASSERT_TRUE(PackEEprom(m));
  // Bytes 123 to 132 hold the ten zone modes.
  m.EEpromImage[123 + 8] = kModeBAArmedClose;  // zone 9
  m.EEpromImage[123 + 7] = kModeEntryOpen;     // zone 8
  m.EEpromImage[123 + 2] = kModeBAZoneClose;   // zone 3
  m.EEpromImage[123 + 0] = kModeTransitOpen;   // zone 1
  m.EEpromImage[123 + 9] = kModeTamperOpen;    // zone 10

  // Positioned from zone 1 upwards, zone 3 finds no burglar-alarm row yet.
  PositionComboBox(m.lstMode[2], kModeBAZoneClose, true);
  EXPECT_EQ(m.lstMode[2].itemData(), kModeNormal);

  // Interpreting sets zone 10 first and zone 9 before zone 3. Zone 3's BA Zone row therefore
  // already exists by the time it is positioned, and zones with no mode written read back as
  // Normal (0).
  ASSERT_TRUE(InterpretEEprom(m));
  EXPECT_TRUE(m.BAActive);
  EXPECT_EQ(m.lstMode[2].text(), "BA Zone (Triggered by Close)");
  const int32_t expected[10] = {
      kModeTransitOpen, 0, kModeBAZoneClose, 0, 0, 0, 0, kModeEntryOpen, kModeBAArmedClose,
      kModeTamperOpen};
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(m.lstMode[static_cast<size_t>(k)].itemData(), expected[k]) << k;

  // Packed again, the modes come out as they went in.
  const EEprom read = m.EEpromImage;
  ASSERT_TRUE(PackEEprom(m));
  EXPECT_TRUE(std::equal(read.begin() + 123, read.begin() + 133, m.EEpromImage.begin() + 123));
}

}  // namespace
}  // namespace zu10
