// Zone pages by mode, and the paging, repeat, sounder, type, copy and
// duplicate handlers, through the headless window.
#include "EditorFixture.h"
#include "codec/Tables.h"

namespace zu10::test {
namespace {

// Fixture helpers that drive the headless window's zone pages by zone number and read each page
// back as one comparable string.
class EditorZonePages : public EditorFixture {
 protected:
  // n is the 1-based zone number (1 to 10), so zone 1 is element 0 of the window's zone array.
  ZonePage& Z(int n) { return w().zone[static_cast<size_t>(n - 1)]; }
  // Zone n (1 to 10) takes a mode, as the user picks it.
  void Set(int n, int32_t code) {
    // Set looks the row up by its mode code, not by its position, because the rows a zone offers
    // depend on other zones: the burglar-alarm modes appear only once zone 9 is armed. FAIL ends
    // only this helper, not the calling test, so the caller's later expectations still run and
    // report against the unchanged page.
    ListBox& box = w().lstMode[static_cast<size_t>(n - 1)];
    for (int i = 0; i < box.count(); ++i)
      if (box.row(i).code == code) return box.setListIndex(i);
    FAIL() << "zone " << n << " offers no mode " << code;
  }
  // What a zone page shows: header, delay label, frames, copy button, sounders.
  std::string Shape(int n) {
    // k indexes the window-level arrays (lstDlyTime, pageNO, pageNC and the check boxes), which
    // are held apart from the zone page itself but use the same zero-based index.
    const int k = n - 1;
    ZonePage& z = Z(n);
    // A hidden frame prints "-" rather than its caption, so a stale caption left on a hidden frame
    // cannot match an expected shape.
    auto frame = [](const Frame& f) { return f.visible() ? f.caption() : std::string("-"); };
    auto shown = [](const Control& c) { return c.visible() ? "shown" : "hidden"; };
    // The fields come in a fixed order: contact label, delay label or "-", delay list, NO frame,
    // NC frame, copy button, then six sounder states. Those six are the NO sounder frame, NO
    // complete and NO first-only, followed by the same three for NC.
    return z.lblContact.caption() + " | " +
           (z.lblDlyTime.visible() ? z.lblDlyTime.caption() : std::string("-")) + " " +
           shown(w().lstDlyTime[static_cast<size_t>(k)]) + " | " + frame(z.frmNO) + " | " +
           frame(z.frmNC) + " | copy " + shown(z.cmdCpyNO2NC) + " | sounders " +
           shown(w().pageNO[static_cast<size_t>(k)].frmSndr) + " " +
           shown(w().chkNOComplete[static_cast<size_t>(k)]) + " " +
           shown(w().chkNOFirstOnly[static_cast<size_t>(k)]) + " " +
           shown(w().pageNC[static_cast<size_t>(k)].frmSndr) + " " +
           shown(w().chkNCComplete[static_cast<size_t>(k)]) + " " +
           shown(w().chkNCFirstOnly[static_cast<size_t>(k)]);
  }
};

// All six sounder controls read by Shape are hidden, as the expected shape of every mode except
// Normal shows.
constexpr const char* kNoSounders = "sounders hidden hidden hidden hidden hidden hidden";

TEST_F(EditorZonePages, EveryModeShapesItsPage) {
  struct Case {
    int zone;
    int32_t code;
    bool armFirst;  // zone 9 armed first, so that the burglar-alarm modes exist
    std::string shape;
  };
  // The delay part of a shape when the delay label is hidden ("-") and its list is hidden too.
  const std::string hidden = "- hidden";
  const std::vector<Case> cases = {
      {1, kModeNormal, false,
       "IN1 - Normal Zone | " + hidden +
           " | Normally Open (Triggered by Close) | Normally Closed (Triggered by Open) | copy "
           "shown | sounders shown shown shown shown shown shown"},
      {9, kModeBAArmedClose, false,
       "IN9 - BA Armed/Disarm | Exit Delay shown | BA Armed by Close | BA Disarmed by Open | "
       "copy shown | " +
           std::string(kNoSounders)},
      {9, kModeBAArmedOpen, false,
       "IN9 - BA Armed/Disarm | Exit Delay shown | BA Disarmed by Close | BA Armed by Open | "
       "copy shown | " +
           std::string(kNoSounders)},
      {8, kModeEntryClose, true,
       "IN8 - BA Entry Zone | Entry Delay shown | BA Entry Zone (Triggered by Close) | - | copy "
       "hidden | " +
           std::string(kNoSounders)},
      {8, kModeEntryOpen, true,
       "IN8 - BA Entry Zone | Entry Delay shown | - | BA Entry Zone (Triggered by Open) | copy "
       "hidden | " +
           std::string(kNoSounders)},
      {3, kModeTransitClose, true,
       "IN3 - BA Transit Zone | " + hidden +
           " | BA Transit Zone (Triggered by Close) | - | copy hidden | " + kNoSounders},
      {3, kModeTransitOpen, true,
       "IN3 - BA Transit Zone | " + hidden +
           " | - | BA Transit Zone (Triggered by Open) | copy hidden | " + kNoSounders},
      {7, kModeBAZoneClose, true,
       "IN7 - BA Zone | " + hidden + " | BA Zone (Triggered by Close) | - | copy hidden | " +
           kNoSounders},
      {7, kModeBAZoneOpen, true,
       "IN7 - BA Zone | " + hidden + " | - | BA Zone (Triggered by Open) | copy hidden | " +
           kNoSounders},
      {10, kModeTamperClose, false,
       "IN10 - Tamper Input | " + hidden +
           " | Tamper Input (Triggered by Close) | - | copy hidden | " + kNoSounders},
      {10, kModeTamperOpen, false,
       "IN10 - Tamper Input | " + hidden +
           " | - | Tamper Input (Triggered by Open) | copy hidden | " + kNoSounders},
      {9, kModeResetClose, false,
       "IN9 - General Reset | " + hidden + " | Reset (Triggered by Close) | - | copy hidden | " +
           kNoSounders},
      {9, kModeResetOpen, false,
       "IN9 - General Reset | " + hidden + " | - | Reset (Triggered by Open) | copy hidden | " +
           kNoSounders},
  };
  // ClearForm before each case keeps one case's mode from reshaping the next case's page. For the
  // entry, transit and BA zone modes, zone 9 is armed first; otherwise Set would find no row
  // carrying their codes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    w().ClearForm();
    if (c.armFirst) Set(9, kModeBAArmedClose);
    Set(c.zone, c.code);
    EXPECT_EQ(Shape(c.zone), c.shape);
  }
  // Across every mode change above, no handler reported a procedure.
  EXPECT_TRUE(ReportedProcedures().empty());
}

TEST_F(EditorZonePages, ArmingReshapesZonesEightAndNineOnly) {
  // Zone 8 is captured while it is still Normal, to show later that disarming restores it exactly.
  const std::string zone8Normal = Shape(8);
  Set(9, kModeBAArmedClose);
  EXPECT_EQ(Z(8).lblContact.caption(), "IN8 - BA Entry Zone");
  EXPECT_EQ(Z(8).frmNO.caption(), "BA Entry Zone (Triggered by Close)");
  EXPECT_FALSE(Z(8).frmNC.visible());
  EXPECT_EQ(Z(8).lblDlyTime.caption(), "Entry Delay");

  // All ten shapes are taken with zone 9 armed by close. Switching to armed by open must then
  // change only zone 9; zone 8 stays an entry zone.
  std::vector<std::string> others;
  for (int n = 1; n <= 10; ++n) others.push_back(Shape(n));
  Set(9, kModeBAArmedOpen);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10})
    EXPECT_EQ(Shape(n), others[static_cast<size_t>(n - 1)]) << n;
  EXPECT_EQ(Z(9).frmNO.caption(), "BA Disarmed by Close");

  // Setting zone 9 back to Normal also turns zone 8 back into a Normal Zone with both frames.
  Set(9, kModeNormal);
  EXPECT_EQ(Shape(8), zone8Normal);
  EXPECT_EQ(Z(8).lblContact.caption(), "IN8 - Normal Zone");
}

TEST_F(EditorZonePages, TamperChangesOnlyZoneTen) {
  std::vector<std::string> before;
  for (int n = 1; n <= 9; ++n) before.push_back(Shape(n));
  Set(10, kModeTamperOpen);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Shape(n), before[static_cast<size_t>(n - 1)]);
  EXPECT_EQ(Z(10).lblContact.caption(), "IN10 - Tamper Input");
}

TEST_F(EditorZonePages, BackToNormalRestoresBothTriggersAndSounderState) {
  // Element 2 of each window array is zone 3. A sounder is turned on and an NC message is typed
  // before the BA zone mode hides them, so that the return to Normal can show neither was lost.
  w().chkNOSndr[2].setValue(1);
  w().txtNCMsg[2].setText("Back door");
  Set(9, kModeBAArmedClose);
  Set(3, kModeBAZoneClose);
  EXPECT_FALSE(Z(3).frmNC.visible());
  EXPECT_FALSE(w().pageNO[2].frmSndr.visible());
  Set(3, kModeNormal);
  EXPECT_EQ(Z(3).frmNO.caption(), "Normally Open (Triggered by Close)");
  EXPECT_EQ(Z(3).frmNC.caption(), "Normally Closed (Triggered by Open)");
  EXPECT_TRUE(Z(3).frmNC.visible());
  EXPECT_EQ(w().txtNCMsg[2].text(), "Back door");
  EXPECT_TRUE(w().pageNO[2].frmSndr.visible());
  EXPECT_TRUE(w().lstNOSndr[2].visible());   // sounder on
  EXPECT_FALSE(w().lstNCSndr[2].visible());  // sounder off
}

// A repeat count set while paging is off (as reading an image sets it) shows
// no repeat time: the pair belongs to a trigger that pages.
TEST_F(EditorZonePages, RepeatTimeStaysHiddenWhilePagingIsOff) {
  // nc 0 is the NO trigger and nc 1 is the NC trigger, both of zone 4 (index 3).
  for (int nc = 0; nc < 2; ++nc) {
    SCOPED_TRACE(nc ? "NC" : "NO");
    TriggerRef t = w().Trigger(nc, 3);
    TriggerPage& g = w().Page(nc, 3);
    // With paging off, a nonzero repeat row (row 2) must not reveal the repeat time or its label;
    // turning paging on reveals both.
    t.Page.setValue(0);
    t.RepCnt.setListIndex(2);
    EXPECT_FALSE(t.RepTime.visible());
    EXPECT_FALSE(g.lblRepTime.visible());
    t.Page.setValue(1);
    EXPECT_TRUE(t.RepTime.visible());
    EXPECT_TRUE(g.lblRepTime.visible());
  }
}

TEST_F(EditorZonePages, PagingRepeatAndSounderVisibility) {
  TriggerRef t = w().NO(0);
  TriggerPage& g = w().pageNO[0];
  t.RepCnt.setListIndex(6);  // Repeat Continuously
  EXPECT_TRUE(t.RepTime.visible());
  EXPECT_TRUE(g.lblRepTime.visible());
  // With paging off, every paging control hides, including the repeat time left shown above. The
  // Page box and the Filter list stay visible.
  t.Page.setValue(0);
  for (Control* c :
       std::initializer_list<Control*>{&g.lblDly, &t.Dly, &t.RIC, &t.Func, &t.Type, &t.Baud, &t.Msg,
                                       &t.RepCnt, &g.lblRepTime, &t.RepTime})
    EXPECT_FALSE(c->visible()) << c->name();
  EXPECT_TRUE(t.Page.visible());
  EXPECT_TRUE(t.Filter.visible());
  t.Page.setValue(1);
  EXPECT_TRUE(t.RIC.visible());
  EXPECT_TRUE(t.RepTime.visible());
  // Row 0 of the repeat count hides the repeat time even while paging is on.
  t.RepCnt.setListIndex(0);
  EXPECT_FALSE(t.RepTime.visible());
  EXPECT_FALSE(g.lblRepTime.visible());

  t.Sndr.setValue(1);
  for (Control* c :
       std::initializer_list<Control*>{&g.lblSndrDly, &t.SndrDly, &g.lblSndr, &t.SndrTime})
    EXPECT_TRUE(c->visible()) << c->name();
  t.Sndr.setValue(0);
  EXPECT_FALSE(t.SndrDly.visible());
  // Zone 1's NC sounder was never turned on, so its delay stays hidden too.
  EXPECT_FALSE(w().NC(0).SndrDly.visible());
}

// The first switch to Num. rewrites the message; switching back to row 0 leaves the rewritten
// text. In the NC case the bracketed prefix is kept, while the letters after it drop out and the
// spaces stay.
TEST_F(EditorZonePages, NumericTypeCleansTheMessageOnce) {
  TriggerRef no = w().NO(0);
  no.Type.setListIndex(1);  // Num.
  EXPECT_EQ(no.Msg.text(), " 1 ");
  no.Type.setListIndex(0);
  EXPECT_EQ(no.Msg.text(), " 1 ");
  TriggerRef nc = w().NC(4);
  nc.Msg.setText("[AU-09] au bx");
  nc.Type.setListIndex(1);
  EXPECT_EQ(nc.Msg.text(), "[AU-09]  ");
}

TEST_F(EditorZonePages, CopyShowsWhatTheCopiedTriggerShows) {
  // The NO trigger of zone 2 is moved off its default rows and the NC trigger's paging is turned
  // off. The copy must carry Page, Sndr, RepCnt and FirstOnly across, leave Complete at 0, copy
  // every list row and give the NC message "Zone 2 CLOSED".
  TriggerRef no = w().NO(1), nc = w().NC(1);
  no.Sndr.setValue(1);
  no.RepCnt.setListIndex(2);
  no.FirstOnly.setValue(1);
  no.Filter.setListIndex(12);
  no.Dly.setListIndex(4);
  no.Baud.setListIndex(2);
  no.Func.setListIndex(1);
  no.RepTime.setListIndex(7);
  no.SndrDly.setListIndex(5);
  no.SndrTime.setListIndex(2);
  nc.Page.setValue(0);
  Z(2).cmdCpyNO2NC.click();
  EXPECT_EQ(nc.Page.value(), 1);
  EXPECT_EQ(nc.Sndr.value(), 1);
  EXPECT_EQ(nc.RepCnt.listIndex(), 2);
  EXPECT_EQ(nc.FirstOnly.value(), 1);
  EXPECT_EQ(nc.Complete.value(), 0);
  for (auto [to, from] : {std::pair{&nc.Filter, &no.Filter},
                          {&nc.Dly, &no.Dly},
                          {&nc.Baud, &no.Baud},
                          {&nc.Func, &no.Func},
                          {&nc.RepTime, &no.RepTime},
                          {&nc.SndrDly, &no.SndrDly},
                          {&nc.SndrTime, &no.SndrTime}})
    EXPECT_EQ(to->listIndex(), from->listIndex()) << to->name();
  EXPECT_EQ(nc.Msg.text(), "Zone 2 CLOSED");
  // The NC controls' visibility follows the copied values: paging on shows RIC and Msg, repeat row
  // 2 shows the repeat time, and the sounder being on shows the sounder time.
  for (Control* c : std::initializer_list<Control*>{&nc.RIC, &nc.Msg, &nc.RepTime,
                                                    &w().pageNC[1].lblRepTime, &nc.SndrTime})
    EXPECT_TRUE(c->visible()) << c->name();
  // Copying leaves zone 2's mode at Normal (item data 0).
  EXPECT_EQ(w().lstMode[1].itemData(), 0);
}

TEST_F(EditorZonePages, CopyPutsTheTypeBeforeTheMessage) {
  TriggerRef no = w().NO(0), nc = w().NC(0);
  // The letters in "Call 5 now" survive the copy only because the type is set before the message;
  // setting Num. after the text would clean it, as the test above shows.
  no.Type.setListIndex(1);
  no.Msg.setText("Call 5 now");  // as a stored message arrives: type first, then text
  Z(1).cmdCpyNO2NC.click();
  EXPECT_EQ(nc.Type.text(), "Num.");
  EXPECT_EQ(nc.Msg.text(), "Call 5 now");
}

TEST_F(EditorZonePages, CopyChecksTheCopiedRIC) {
  struct Case {
    std::string ric, copied;
    size_t boxes;
  };
  // A short RIC is padded with zeros to seven digits and raises no box. "2097152" is copied as
  // typed but raises one box.
  for (const Case& c : {Case{"123", "0000123", 0}, Case{"2097152", "2097152", 1}}) {
    // The box list is cleared for each case, so the count covers a single copy.
    dialogs.boxes.clear();
    w().txtNORIC[3].setText(c.ric);
    Z(4).cmdCpyNO2NC.click();
    EXPECT_EQ(w().txtNCRIC[3].text(), c.copied);
    EXPECT_EQ(dialogs.boxes.size(), c.boxes);
  }
}

TEST_F(EditorZonePages, DuplicateCountShowsSeparationTime) {
  // Any duplicate count above row 0 shows the separation time and its label; row 0 hides both.
  w().lstDupCnt.setListIndex(1);
  EXPECT_TRUE(w().lblDupRepTime.visible());
  EXPECT_TRUE(w().lstDupRepTime.visible());
  w().lstDupCnt.setListIndex(0);
  EXPECT_FALSE(w().lblDupRepTime.visible());
  EXPECT_FALSE(w().lstDupRepTime.visible());
}

TEST_F(EditorZonePages, UnknownModeIsReportedAndHeaderKept) {
  // A row with a code that no mode handler knows is added to zone 10's list and then selected. The
  // change handler must report lstMode_Change once, with asked set, and leave the header at Normal
  // Zone.
  w().lstMode[9].addItem("unknown", 13);
  w().lstMode[9].setListIndex(3);
  EXPECT_EQ(ReportedProcedures(), std::vector<std::string>{"lstMode_Change"});
  EXPECT_TRUE(Reporter().reports()[0].asked);
  EXPECT_EQ(Z(10).lblContact.caption(), "IN10 - Normal Zone");
}

}  // namespace
}  // namespace zu10::test
