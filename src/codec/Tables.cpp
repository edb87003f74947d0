/*
 * Builds the list settings' value tables, each once on first use as a function-local static, and
 * fills list boxes with them. Many tables come from runs of numbers through Build, and LongTime
 * puts a common tail of minutes, hours and days after a head of seconds. Fills hand a box the
 * table itself through Shared, so lists read the one static vector until they are changed. Fills
 * and PositionComboBox run their work inside Guard, named by the module "frmMain" and the
 * procedure.
 */
#include "codec/Tables.h"

#include <string>

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

// A run of numbers a, a+step, ... b; each labelled n followed by the format's
// text after its leading "0", with code n * mult.
struct Run {
  // Both ends are inclusive: {45, 90, 15, ...} gives 45, 60, 75 and 90.
  int from, to, step;
  const char* format;
  int32_t mult;
};

// The label drops the format's first character: {2, 5, 1, "0 minutes", kMin} gives "2 minutes"
// with code 120000 up to "5 minutes" with 300000, and a format of "0" leaves the bare number.
Rows Build(std::initializer_list<Run> runs) {
  Rows rows;
  for (const Run& r : runs)
    for (int n = r.from; n <= r.to; n += r.step)
      rows.push_back({std::to_string(n) + (r.format + 1), n * r.mult});
  return rows;
}

constexpr int32_t kSec = 1000, kMin = 60000, kHour = 3600000, kDay = 86400000;

Rows LongTime(std::initializer_list<Run> head) {
  Rows rows = Build(head);
  // The largest code of the tail, 7 days, is 604800000, which fits in int32_t.
  Rows tail = Build({{2, 10, 1, "0 minutes", kMin},
                     {12, 20, 2, "0 minutes", kMin},
                     {25, 60, 5, "0 minutes", kMin},
                     {75, 105, 15, "0 minutes", kMin},
                     {2, 12, 1, "0 hours", kHour},
                     {14, 24, 2, "0 hours", kHour},
                     {30, 42, 6, "0 hours", kHour},
                     {2, 7, 1, "0 days", kDay}});
  rows.insert(rows.end(), tail.begin(), tail.end());
  return rows;
}

// The tables below are built once and kept until the program ends, so the
// lists that show one share it rather than holding a copy each (the window
// shows the same table in many lists).
ListBox::SharedRows Shared(const Rows& table) {
  // An aliasing pointer with an empty owner points at the table without owning it, so nothing
  // frees it; this holds because each table passed here is a function-local static.
  return ListBox::SharedRows(ListBox::SharedRows(), &table);
}

void Fill(ListBox& box, const Rows& rows, const char* procedure) {
  Guard("frmMain", procedure, [&] { box.addItems(Shared(rows)); });
}

}  // namespace

const Rows& BtyChkTimeRows() {
  static const Rows rows = [] {
    // These codes are seconds, not milliseconds: "90 Seconds" is 90 and "2 minutes" is 120, after
    // "Disabled" at 0.
    Rows r{{"Disabled", 0}};
    Rows more = Build({{10, 90, 10, "0 Seconds", 1},
                       {2, 10, 1, "0 minutes", 60},
                       {12, 20, 2, "0 minutes", 60},
                       {25, 40, 5, "0 minutes", 60}});
    r.insert(r.end(), more.begin(), more.end());
    return r;
  }();
  return rows;
}

const Rows& BtyFailCntRows() {
  static const Rows rows = Build({{1, 255, 1, "0", 1}});
  return rows;
}

const Rows& BtyLvlRows() {
  static const Rows rows = [] {
    Rows r;
    for (int n = 0; n <= 300; ++n) {
      // Codes are tenths: n = 5 gives "0.5", padded to " 0.5", and 123 gives "12.3"; the last row
      // is "30.0" with code 300.
      std::string s = std::to_string(n / 10) + "." + std::to_string(n % 10);
      while (s.size() < 4) s.insert(s.begin(), ' ');
      r.push_back({s, n});
    }
    return r;
  }();
  return rows;
}

const Rows& DelayTimeRows() {
  static const Rows rows = Build({{0, 30, 10, "0 seconds", kSec},
                                  {45, 90, 15, "0 seconds", kSec},
                                  {2, 5, 1, "0 minutes", kMin}});
  return rows;
}

const Rows& DupTimeRows() {
  static const Rows rows = Build({{1, 2, 1, "0s", kSec}});
  return rows;
}

const Rows& DupCntRows() {
  static const Rows rows = {{"No Duplicates", 0},
                            {"1st Call + 1 Duplicate", 1},
                            {"1st Call + 2 Duplicates", 2},
                            {"1st Call + 3 Duplicates", 3},
                            {"1st Call + 4 Duplicates", 4}};
  return rows;
}

const Rows& FilterTimeRows() {
  // Below one second the code is milliseconds: "900 ms" is 900, then "1 s" is 1000.
  static const Rows rows = Build({{0, 900, 100, "0 ms", 1},
                                  {1, 10, 1, "0 s", kSec},
                                  {15, 25, 5, "0 s", kSec}});
  return rows;
}

const Rows& Time16Rows() {
  // The three Time16 tables differ only in their seconds: 5, 10, then 20 to 90 by ten here;
  // Time16Rows2 starts from 0 and Time16Rows3 from 1.
  static const Rows rows = LongTime({{5, 10, 5, "0 Seconds", kSec}, {20, 90, 10, "0 Seconds", kSec}});
  return rows;
}

const Rows& Time16Rows2() {
  static const Rows rows = LongTime({{0, 5, 1, "0 Seconds", kSec},
                                     {10, 30, 5, "0 Seconds", kSec},
                                     {40, 90, 10, "0 Seconds", kSec}});
  return rows;
}

const Rows& Time16Rows3() {
  static const Rows rows = LongTime({{1, 5, 1, "0 Seconds", kSec},
                                     {10, 30, 5, "0 Seconds", kSec},
                                     {40, 90, 10, "0 Seconds", kSec}});
  return rows;
}

const Rows& RepCntRows() {
  static const Rows rows = {{"1st Call Only", 0},          {"1st Call + 1 Repeat", 1},
                            {"1st Call + 2 Repeats", 2},   {"1st Call + 3 Repeats", 3},
                            {"1st Call + 4 Repeats", 4},   {"1st Call + 5 Repeats", 5},
                            {"Repeat Continuously", 255}};
  return rows;
}

const Rows& FuncRows() {
  static const Rows rows = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}};
  return rows;
}

const Rows& TypeRows() {
  // Codes are character values, so code 'N' means "Num." here but "512" in BaudRows.
  static const Rows rows = {{"Alpha", 'A'}, {"Num.", 'N'}};
  return rows;
}

const Rows& BaudRows() {
  static const Rows rows = {{"512", 'N'}, {"1200", 'F'}, {"2400", 'V'}};
  return rows;
}

// A box that already holds rows gets the table copied onto its own rows instead of shared.
void InitialiseBtyChkTime(ListBox& b) { Fill(b, BtyChkTimeRows(), "InitialiseBtyChkTime"); }
void InitialiseBtyFailCnt(ListBox& b) { Fill(b, BtyFailCntRows(), "InitialiseBtyFailCnt"); }
void InitialiseBtyLvl(ListBox& b) { Fill(b, BtyLvlRows(), "InitialiseBtyLvl"); }
void InitialiseDelayTime(ListBox& b) { Fill(b, DelayTimeRows(), "InitialiseDelayTime"); }
void InitialiseDupTime(ListBox& b) { Fill(b, DupTimeRows(), "InitialiseDupTime"); }
void InitialiseDupCnt(ListBox& b) { Fill(b, DupCntRows(), "InitialiseDupCnt"); }
void InitialiseFilterTime(ListBox& b) { Fill(b, FilterTimeRows(), "InitialiseFilterTime"); }
void Initialise16BitTime(ListBox& b) { Fill(b, Time16Rows(), "Initialise16BitTime"); }
void Initialise16BitTime2(ListBox& b) { Fill(b, Time16Rows2(), "Initialise16BitTime2"); }
void Initialise16BitTime3(ListBox& b) { Fill(b, Time16Rows3(), "Initialise16BitTime3"); }
void InitialiseFunc(ListBox& b) { Fill(b, FuncRows(), "InitialiseFunc"); }
void InitialiseType(ListBox& b) { Fill(b, TypeRows(), "InitialiseType"); }
void InitialiseBaud(ListBox& b) { Fill(b, BaudRows(), "InitialiseBaud"); }

void InitialiseRepCnt(ListBox& b) {
  Guard("frmMain", "InitialiseRepCnt", [&] {
    // Clearing empties the rows and the selection without raising onClick, so the box ends up
    // sharing the table, not copying it.
    b.clear();
    b.addItems(Shared(RepCntRows()));
  });
}

const char* ModeLabel(int32_t code) {
  static const char* labels[13] = {"Normal Zone",
                                   "BA Armed by Close",
                                   "BA Armed by Open",
                                   "BA Entry Zone (Triggered by Close)",
                                   "BA Entry Zone (Triggered by Open)",
                                   "BA Transit Zone (Triggered by Close)",
                                   "BA Transit Zone (Triggered by Open)",
                                   "BA Zone (Triggered by Close)",
                                   "BA Zone (Triggered by Open)",
                                   "Tamper Input (Triggered by Close)",
                                   "Tamper Input (Triggered by Open)",
                                   "General Reset (Triggered by Close)",
                                   "General Reset (Triggered by Open)"};
  return code >= 0 && code <= 12 ? labels[code] : "";
}

void InitialiseMode(std::array<ListBox, 10>& lstMode) {
  Guard("frmMain", "InitialiseMode", [&] {
    // Each box gets the Normal row appended but nothing selected; a second call appends the rows
    // again.
    for (int z = 0; z < 10; ++z) {
      ListBox& box = lstMode[static_cast<size_t>(z)];
      box.addItem(ModeLabel(kModeNormal), kModeNormal);
      if (z <= 7) box.setVisible(false);
      if (z == 8)
        for (int32_t c : {kModeBAArmedClose, kModeBAArmedOpen, kModeResetClose, kModeResetOpen})
          box.addItem(ModeLabel(c), c);
      if (z == 9)
        for (int32_t c : {kModeTamperClose, kModeTamperOpen}) box.addItem(ModeLabel(c), c);
    }
  });
}

bool PositionComboBox(ListBox& box, double value, bool exact) {
  bool placed = false;
  Guard("frmMain", "PositionComboBox", [&] {
    // With DelayTimeRows and value 50000, an inexact search selects "60 seconds" (60000), the
    // first code not below it; an exact one finds none, keeps the selection and returns false.
    for (int i = 0; i < box.count(); ++i) {
      double code = box.row(i).code;
      if (exact ? code == value : code >= value) {
        placed = true;
        box.setListIndex(i);
        // Returns from the lambda only, which stops the search at the first fit.
        return;
      }
    }
  });
  return placed;
}

}  // namespace zu10
