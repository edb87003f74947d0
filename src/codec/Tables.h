// Value tables of the list settings, and PositionComboBox.
#pragma once

#include <array>
#include <vector>

#include "controls/Controls.h"

namespace zu10 {

using Rows = std::vector<ListBox::Row>;

// Each fill appends its rows after any the box holds (InitialiseRepCnt clears first).
void InitialiseBtyChkTime(ListBox& box);
void InitialiseBtyFailCnt(ListBox& box);
void InitialiseBtyLvl(ListBox& box);
void InitialiseDelayTime(ListBox& box);
void InitialiseDupTime(ListBox& box);
void InitialiseDupCnt(ListBox& box);
void InitialiseFilterTime(ListBox& box);
void Initialise16BitTime(ListBox& box);
void Initialise16BitTime2(ListBox& box);
void Initialise16BitTime3(ListBox& box);
void InitialiseRepCnt(ListBox& box);
void InitialiseFunc(ListBox& box);
void InitialiseType(ListBox& box);
void InitialiseBaud(ListBox& box);
// Works on all ten zone-mode boxes: row 0 "Normal Zone" everywhere, the extra
// rows of zones 9 and 10, and the boxes of zones 1 to 8 hidden.
void InitialiseMode(std::array<ListBox, 10>& lstMode);

// The rows each fill appends (built once).
const Rows& BtyChkTimeRows();
const Rows& BtyFailCntRows();
const Rows& BtyLvlRows();
const Rows& DelayTimeRows();
const Rows& DupTimeRows();
const Rows& DupCntRows();
const Rows& FilterTimeRows();
const Rows& Time16Rows();
const Rows& Time16Rows2();
const Rows& Time16Rows3();
const Rows& RepCntRows();
const Rows& FuncRows();
const Rows& TypeRows();
const Rows& BaudRows();

// Mode codes and their labels.
enum ModeCode : int32_t {
  kModeNormal = 0,
  kModeBAArmedClose = 1,
  kModeBAArmedOpen = 2,
  kModeEntryClose = 3,
  kModeEntryOpen = 4,
  kModeTransitClose = 5,
  kModeTransitOpen = 6,
  kModeBAZoneClose = 7,
  kModeBAZoneOpen = 8,
  kModeTamperClose = 9,
  kModeTamperOpen = 10,
  kModeResetClose = 11,
  kModeResetOpen = 12,
};
const char* ModeLabel(int32_t code);

// Selects the first row whose code equals value (exact) or is not below it;
// with no such row the selection stays. Selecting raises the box's handler.
// False when no row fitted (the box kept its selection).
bool PositionComboBox(ListBox& box, double value, bool exact);

}  // namespace zu10
