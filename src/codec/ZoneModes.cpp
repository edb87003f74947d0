// The zone mode lists of the burglar-alarm scheme: which mode entries each
// zone's list offers, and the reaction of the scheme to a zone's new mode.
//
// Zone 9 (index 8) is the arm / disarm input: arming it puts the burglar-alarm
// entries into the lists of zones 1 to 8, which makes zone 8 the entry zone,
// and that in turn offers the transit entries to zones 1 to 7.
#include "codec/ZoneModes.h"

#include "codec/Tables.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";
constexpr int kEntryZone = 7;   // zone 8
constexpr int kArmingZone = 8;  // zone 9
constexpr int kLastBAZone = 6;  // zones 1 to 7 can be burglar-alarm or transit zones

ListBox& Mode(Model& m, int k) {
  return m.lstMode.at(static_cast<size_t>(k));
}

void Insert(ListBox& box, int pos, int32_t code) {
  box.insertItem(pos, ModeLabel(code), code);
}

}  // namespace

void BAon(Model& m) {
  if (m.BAActive) return;
  m.BAActive = true;
  Guard(kModule, "BAon", [&] {
    for (int k = 0; k < 10; ++k) {
      ListBox& box = Mode(m, k);
      box.setVisible(true);
      if (k <= kLastBAZone) {
        Insert(box, 1, kModeBAZoneClose);
        Insert(box, 2, kModeBAZoneOpen);
      } else if (k == kEntryZone) {
        box.removeItem(0);
        Insert(box, 0, kModeEntryClose);
        Insert(box, 1, kModeEntryOpen);
        // Runs zone 8's mode handler, which turns the transit entries on
        // before the lower zones are visited again.
        box.setListIndex(0);
      }
    }
  });
}

void BAoff(Model& m) {
  TransitOff(m);
  if (!m.BAActive) return;
  m.BAActive = false;
  Guard(kModule, "BAoff", [&] {
    for (int k = 0; k <= kEntryZone; ++k) {
      ListBox& box = Mode(m, k);
      if (k <= kLastBAZone) {
        box.removeItem(2);
        box.removeItem(1);
      } else {
        box.removeItem(1);
        box.removeItem(0);
        Insert(box, 0, kModeNormal);
      }
      box.setListIndex(0);
      box.setVisible(false);
    }
  });
}

void TransitOn(Model& m) {
  if (m.TransitActive) return;
  m.TransitActive = true;
  Guard(kModule, "TransitOn", [&] {
    for (int k = 0; k <= kLastBAZone; ++k) {
      Insert(Mode(m, k), 3, kModeTransitClose);
      Insert(Mode(m, k), 4, kModeTransitOpen);
    }
  });
}

void TransitOff(Model& m) {
  if (!m.TransitActive) return;
  m.TransitActive = false;
  Guard(kModule, "TransitOff", [&] {
    for (int k = 0; k <= kLastBAZone; ++k) {
      ListBox& box = Mode(m, k);
      // A transit zone becomes a burglar-alarm zone of the same trigger.
      if (box.itemData() == kModeTransitClose) box.setListIndex(1);
      if (box.itemData() == kModeTransitOpen) box.setListIndex(2);
      box.removeItem(4);
      box.removeItem(3);
    }
  });
}

void ZoneModeReaction(Model& m, int k) {
  switch (Mode(m, k).itemData()) {
    case kModeNormal:
      if (k == kEntryZone) TransitOff(m);
      if (k == kArmingZone) BAoff(m);
      break;
    case kModeBAArmedClose:
    case kModeBAArmedOpen:
      BAon(m);
      break;
    case kModeEntryClose:
    case kModeEntryOpen:
      TransitOn(m);
      break;
    case kModeResetClose:
    case kModeResetOpen:
      if (k == kArmingZone) BAoff(m);
      break;
    default:
      break;
  }
}

}  // namespace zu10
