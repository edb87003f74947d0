/*
 * Checks the fixed option tables behind the window's list boxes: how many rows each Initialise
 * routine fills, the label and stored code of rows that are easy to get wrong, that time, count
 * and level tables rise strictly in code, and how PositionComboBox moves a box to a value, either
 * exactly or to the first code at or above it. The last test walks the Settings registry and
 * checks that every registered control carries its own name and zone index, and that every
 * list-kind setting has rows once FillSettingLists and InitialiseMode have run.
 */
#include "codec/Tables.h"

#include "TestSupport.h"
#include "codec/Settings.h"

namespace zu10 {
namespace {

// Linear search for the first row whose label matches exactly; it returns -1 when none does, so
// callers can assert the row exists before they index with the result.
int Find(const Rows& rows, const std::string& label) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].label == label) return static_cast<int>(i);
  return -1;
}

// Each fill routine runs on a fresh, empty ListBox, so the count measures only the rows that
// routine adds. A table that gains or loses a row fails here first.
TEST(Tables, Sizes) {
  struct Case {
    void (*fill)(ListBox&);
    int rows;
  } cases[] = {{InitialiseBtyChkTime, 28}, {InitialiseBtyFailCnt, 255}, {InitialiseBtyLvl, 301},
               {InitialiseDelayTime, 12},  {InitialiseDupTime, 2},      {InitialiseDupCnt, 5},
               {InitialiseFilterTime, 23}, {Initialise16BitTime, 61},   {Initialise16BitTime2, 68},
               {Initialise16BitTime3, 67}, {InitialiseRepCnt, 7},       {InitialiseFunc, 4},
               {InitialiseType, 2},        {InitialiseBaud, 3}};
  for (const auto& c : cases) {
    ListBox box;
    c.fill(box);
    EXPECT_EQ(box.count(), c.rows);
  }
}

// Each case ties a shown label to its stored code and so pins the scale: times are in milliseconds
// ("90 seconds" is 90000), battery level is in tenths ("10.5" is 105), and battery check time is
// in seconds ("40 minutes" is 2400). Baud and type rows store character codes, not numbers.
TEST(Tables, LabelsAndCodesThatAreEasyToGetWrong) {
  struct Case {
    const Rows& rows;
    std::string label;
    int32_t code;
  } cases[] = {
      {BtyLvlRows(), " 0.0", 0},
      {BtyLvlRows(), " 0.1", 1},
      {BtyLvlRows(), "10.5", 105},
      {BtyLvlRows(), "30.0", 300},
      {Time16Rows3(), "1 Seconds", 1000},
      {Time16Rows2(), "0 Seconds", 0},
      {DelayTimeRows(), "0 seconds", 0},
      {DelayTimeRows(), "90 seconds", 90000},
      {DelayTimeRows(), "2 minutes", 120000},
      {Time16Rows(), "7 days", 604800000},
      {Time16Rows(), "105 minutes", 6300000},
      {Time16Rows(), "42 hours", 151200000},
      {RepCntRows(), "Repeat Continuously", 255},
      {DupTimeRows(), "1s", 1000},
      {DupCntRows(), "1st Call + 1 Duplicate", 1},
      {DupCntRows(), "1st Call + 4 Duplicates", 4},
      {BtyChkTimeRows(), "Disabled", 0},
      {BtyChkTimeRows(), "40 minutes", 2400},
      {FilterTimeRows(), "900 ms", 900},
      {FilterTimeRows(), "25 s", 25000},
      {BaudRows(), "1200", 'F'},
      {TypeRows(), "Num.", 'N'},
  };
  // The ASSERT stops the case before the row is indexed, so a missing label never reads at index
  // -1.
  for (const auto& c : cases) {
    int i = Find(c.rows, c.label);
    ASSERT_GE(i, 0) << c.label;
    EXPECT_EQ(c.rows[static_cast<size_t>(i)].code, c.code) << c.label;
  }
  // These pin rows to fixed indexes as well as to labels, so inserting or reordering rows in a
  // table fails here even when every label still exists.
  EXPECT_EQ(RepCntRows()[6].label, "Repeat Continuously");
  EXPECT_EQ(BtyLvlRows().back().label, "30.0");
  EXPECT_EQ(Time16Rows()[3].label, "30 Seconds");
  EXPECT_EQ(Time16Rows()[18].label, "10 minutes");
  EXPECT_EQ(Time16Rows3()[9].label, "30 Seconds");
}

// Each row's code must be greater than the one before it, which rules out both duplicate codes and
// rows out of order.
TEST(Tables, TimeAndCountTablesRise) {
  for (const Rows* rows : {&BtyChkTimeRows(), &DelayTimeRows(), &FilterTimeRows(), &Time16Rows(),
                           &Time16Rows2(), &Time16Rows3(), &RepCntRows(), &BtyLvlRows()})
    for (size_t i = 1; i < rows->size(); ++i) EXPECT_LT((*rows)[i - 1].code, (*rows)[i].code);
}

// The stale row proves that InitialiseRepCnt empties the box before it fills it: without the
// clear, the count would be 8 and row 0 would still be "stale".
TEST(Tables, RepCntClearsFirst) {
  ListBox box;
  box.addItem("stale", 9);
  InitialiseRepCnt(box);
  EXPECT_EQ(box.count(), 7);
  EXPECT_EQ(box.row(0).label, "1st Call Only");
}

// Zone indexes 0 to 7 get a single hidden mode row. Index 8 gets five rows and index 9 gets three,
// and index 9 is visible.
TEST(Tables, InitialiseModeRowsAndVisibility) {
  std::array<ListBox, 10> modes;
  InitialiseMode(modes);
  for (int z = 0; z < 8; ++z) {
    EXPECT_EQ(modes[z].count(), 1);
    EXPECT_FALSE(modes[z].visible());
  }
  ASSERT_EQ(modes[8].count(), 5);
  EXPECT_EQ(modes[8].row(3).code, 11);
  EXPECT_EQ(modes[8].row(4).label, "General Reset (Triggered by Open)");
  ASSERT_EQ(modes[9].count(), 3);
  EXPECT_EQ(modes[9].row(1).label, "Tamper Input (Triggered by Close)");
  EXPECT_TRUE(modes[9].visible());
}

// One positioning case: the table to load, the value to place, whether only an exact code match
// counts, and the label expected afterwards.
struct PositionCase {
  const Rows* rows;
  double value;
  bool exact;
  std::string expected;  // label selected afterwards; "" = unchanged (row 0 kept)
};

TEST(Tables, PositionComboBox) {
  PositionCase cases[] = {
      {&Time16Rows(), 4250, false, "5 Seconds"},
      {&Time16Rows2(), 0, false, "0 Seconds"},
      {&Time16Rows(), 604800001, false, ""},
      {&BtyLvlRows(), 119.99, false, "12.0"},
      {&BtyLvlRows(), 120.004, false, "12.1"},
      {&DelayTimeRows(), 120000, false, "2 minutes"},
      {&DelayTimeRows(), 100000, false, "2 minutes"},
      {&DelayTimeRows(), 60000, true, "60 seconds"},
      {&DelayTimeRows(), 61000, true, ""},
  };
  for (const auto& c : cases) {
    ListBox box;
    box.addItems(*c.rows);
    // Starting on row 1 gives a known position, so a box left unchanged can be told apart from one
    // moved to row 0.
    box.setListIndex(1);
    std::string before = box.text();
    PositionComboBox(box, c.value, c.exact);
    EXPECT_EQ(box.text(), c.expected.empty() ? before : c.expected) << c.value;
  }
}

// On a mode box, an exact miss does not keep the old row: the box moves to code 0. The handler has
// counted one click after the miss and two after the hit.
TEST(Tables, PositionComboBoxExactMissOnModeAndRaisesHandler) {
  std::array<ListBox, 10> modes;
  InitialiseMode(modes);
  int clicks = 0;
  modes[8].onClick = [&] { ++clicks; };
  modes[8].setListIndex(0);
  PositionComboBox(modes[8], 7, true);
  EXPECT_EQ(modes[8].itemData(), 0);
  EXPECT_EQ(clicks, 1);
  PositionComboBox(modes[8], 11, true);
  EXPECT_EQ(modes[8].itemData(), 11);
  EXPECT_EQ(clicks, 2);
}

// A zone setting has one control per zone (ten of them), and any other setting has a single
// control with index -1. The NC(3) accessor hands back the same lstNCSndrDly[3] object, not a
// copy, and Find returns nullptr for a name it does not know.
TEST(Settings, EverySettingNamedForItsZonesAndFilled) {
  Settings s;
  FillSettingLists(s);
  InitialiseMode(s.lstMode);
  EXPECT_EQ(Settings::Registry().size(), 60u);
  for (const auto& e : Settings::Registry()) {
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(s, k);
      EXPECT_EQ(c.name(), e.name);
      EXPECT_EQ(c.index(), e.zone ? k : -1);
      if (e.kind == SettingKind::List || e.kind == SettingKind::ListByPosition) {
        EXPECT_GT(static_cast<ListBox&>(c).count(), 0) << e.name;
      }
    }
  }
  EXPECT_EQ(s.lstBtyLvl.count(), 301);
  EXPECT_EQ(s.lstNCSndr[9].count(), 67);
  EXPECT_EQ(&s.NC(3).SndrDly, &s.lstNCSndrDly[3]);
  EXPECT_EQ(Settings::Find("lstNOFunc")->kind, SettingKind::ListByPosition);
  EXPECT_EQ(Settings::Find("nothing"), nullptr);
}

}  // namespace
}  // namespace zu10
