// The main window's controls: names, captions, tooltips, geometry, fonts,
// states at creation and containers, and the wiring of every control event
// to its handler.
#include "editor/frmMain.h"

#include <map>
#include <utility>

namespace zu10 {

namespace {

// Shared by every locked, read-only field made below (file name, the three version boxes, the
// read-only temperature period list and the calibration box), so that they all look alike.
constexpr uint32_t kShaded = 0xE0E0E0;  // background of read-only fields
// The index given to Make for a control that is not one of an array (zones' controls use k, the
// version boxes and tuning buttons use their position); FindControl then finds such a control
// under its name and -1.
constexpr int kNoIndex = -1;

// Shown on the Help page by RichTextBox1, which is switched to rich text, so the paragraph and
// bold tags are drawn, not printed.
const char* const kHelpText =
    "<p><b>Generally ...</b></p>"
    "<p>The VI10 responds instantly to changes in input conditions. Although it sleeps for long "
    "periods it wakes on hardware changes and does not perform a periodic scan.</p>"
    "<p><b>Filter Time ...</b></p>"
    "<p>Is intended to prevent spurious triggering on noise and contact bounce. It can though "
    "be used as a 'pulse length' detector when required.</p>"
    "<p><b>Duplicates/Repeats ...</b></p>"
    "<p>Duplicate messages are intended to be very short term repeats designed for infill of "
    "radio coverage problem areas. Repeat messages are intended to be longer term designed for "
    "'nag' factor or indication of continuing input conditions.</p>"
    "<p><b>Fixed input allocations ...</b></p>"
    "<p>All zones can be configured as 'normal' inputs (Trigger on Close/Open). (For trigger "
    "on Change operation configure messages for both Close and Open.)</p>"
    "<p><b>For the VI10 only ...</b></p>"
    "<p>Zone 10 is optionally the Tamper input -- configure as required.</p>"
    "<p>Zone 9 is optionally the Burglar Alarm Arm/Disarm input. If this is configured then "
    "Zone 8 becomes the Entry Zone, Zones 1 to 7 can be normal zones or transit zones.</p>"
    "<p>If Zone 9 is not used as the Arm/Disarm input it can be used as a General Reset to the "
    "VI10.</p>"
    "<p>For Burglar Alarms it is suggested to configure Zone 9 first, followed optionally by "
    "Zone 8 and then Zones 1 to 7.</p>";

// One tooltip shared by the message box of every zone trigger and of every call row (battery,
// reset, in-service).
const char* const kMsgTip = "Alpha/Numeric Message (80 Characters MAX)";

// A bold font spec with an empty family; Bold() leaves the size at 0, and the captions meant to
// stand out pass their own size (9.75 for the title, 12 for the busy, connection and zone
// headers).
FontSpec Bold(double size = 0) {
  return {true, size, {}};
}

}  // namespace

// The order matters: every control exists before WireEvents sets its onClick or onValueChanged, so
// the values set while building (such as optVI10 ticked) find no handler to call.
frmMain::frmMain(Ports ports)
    : dialogs(ports.dialogs),
      userSettings(ports.settings),
      clock(ports.clock),
      Usb(std::move(ports.device)) {
  BuildControls();
  WireEvents();
  WatchSettings();
}

frmMain::~frmMain() = default;

// Names a control, places it in its container and remembers it.
template <class C>
C& frmMain::Make(C& c, const std::string& name, int index, Geometry g, Control* parent, int page) {
  c.setName(name, index);
  c.setGeometry(g);
  c.setParent(parent, page);
  controls_.push_back(&c);
  return c;
}

void frmMain::BuildControls() {
  // ---- Area outside the tabs
  Caption.setName("Caption");
  // Caption above is only named, not passed through Make, so it is in neither AllControls nor
  // FindControl's map.
  Make(Label21, "Label21", kNoIndex, {8, 8, 537, 25}, nullptr)
      .setCaption("ZU10-Zez: configuration of Lumacor-5 and Lumacor-10 paging transmitters");
  Label21.setFont(Bold(9.75));
  Make(Image1, "Image1", kNoIndex, {640, 0, 144, 82}, nullptr).setResource("logo");
  Make(lblBusy, "lblBusy", kNoIndex, {648, 96, 129, 25}, nullptr).setCaption("BUSY");
  Make(lblConnected, "lblConnected", kNoIndex, {648, 128, 129, 25}, nullptr)
      .setCaption("Disconnected");
  // The busy and connection labels share one look: bold size 12, centred, red background; lblBusy
  // then starts hidden.
  for (Label* l : {&lblBusy, &lblConnected}) {
    l->setFont(Bold(12));
    l->setAlignment(Align::Center);
    l->setBackColor(kRed);
  }
  lblBusy.setVisible(false);
  // Under the unit buttons, on every page: a transmitter left in a test
  // modulation must not go unnoticed.
  Make(lblTuning, "lblTuning", kNoIndex, {664, 384, 121, 81}, nullptr);
  lblTuning.setFont(Bold());
  lblTuning.setAlignment(Align::Center);
  lblTuning.setBackColor(0x00FFFF);  // yellow
  lblTuning.setVisible(false);
  // Marked as talking to the unit, so the window's busy state shows it disabled; unlike the other
  // unit buttons it is left enabled at creation, which makes it the only way to the unit at
  // start-up.
  Make(cmdConnect, "cmdConnect", kNoIndex, {672, 168, 81, 25}, nullptr).setCaption("&Connect");
  cmdConnect.setTooltip("Connect to VI10");
  cmdConnect.setTalksToUnit(true);
  Make(pb100, "pb100", kNoIndex, {640, 168, 17, 345}, nullptr).setVisible(false);
  // One row per unit button that starts unusable: each is named, placed, captioned, given its
  // tooltip, disabled and marked as talking to the unit in the same way.
  struct UnitButton {
    PushButton& button;
    const char* name;
    Geometry g;
    const char* caption;
    const char* tooltip;
  };
  for (const UnitButton& b : std::initializer_list<UnitButton>{
           {cmdGet, "cmdGet", {672, 224, 81, 25}, "&Read", "Get configuration data from VI10"},
           {cmdVerify,
            "cmdVerify",
            {672, 256, 81, 25},
            "&Verify",
            "Compare the configuration data with the VI10"},
           {cmdPut, "cmdPut", {672, 288, 81, 25}, "&Write", kWriteTip},
           {cmdReset,
            "cmdReset",
            {672, 320, 81, 49},
            "&Reset VI10",
            "Causes the VI10 to perform a system reset"}}) {
    Make(b.button, b.name, kNoIndex, b.g, nullptr).setCaption(b.caption);
    b.button.setTooltip(b.tooltip);
    b.button.setEnabled(false);
    b.button.setTalksToUnit(true);
  }
  // cmdReset is made and wired like the others but starts hidden as well as disabled.
  cmdReset.setVisible(false);
  Make(lblVersion, "lblVersion", kNoIndex, {664, 504, 121, 17}, nullptr)
      .setCaption("Version x.y.z");
  Make(lblDated, "lblDated", kNoIndex, {632, 528, 153, 17}, nullptr)
      .setCaption("11/22/1234 12:34:56");
  for (Label* l : {&lblVersion, &lblDated}) {
    l->setFont(Bold());
    l->setAlignment(Align::Right);
  }
  // The timer starts stopped; tmrConnect_Timer runs only once something enables it, and the window
  // state skips its ticks while another handler runs.
  Make(tmrConnect, "tmrConnect", kNoIndex, {}, nullptr).setInterval(1000);
  tmrConnect.setEnabled(false);

  // ---- File menu
  Make(MenuFile, "MenuFile", kNoIndex, {}, nullptr).setCaption("&File");
  // One row per File menu entry, in menu order; an empty caption marks a separator, and Exit has
  // no shortcut.
  struct Item {
    MenuItem& item;
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  for (const Item& i :
       std::initializer_list<Item>{{MenuFileNew, "MenuFileNew", "&New", "Ctrl+N"},
                                   {MenuFileOpen, "MenuFileOpen", "&Open", "Ctrl+O"},
                                   {MenuFileSave, "MenuFileSave", "&Save", "Ctrl+S"},
                                   {MenuFileSaveAs, "MenuFileSaveAs", "Save &As", "Ctrl+A"},
                                   {Sep0, "Sep0", "", ""},
                                   {MenuFileReport, "MenuFileReport", "&Report", "Ctrl+R"},
                                   {Sep1, "Sep1", "", ""},
                                   {MenuFileExit, "MenuFileExit", "E&xit", ""}}) {
    Make(i.item, i.name, kNoIndex, {}, &MenuFile).setCaption(i.caption);
    i.item.setShortcut(i.shortcut);
    // Sep0 and Sep1 are the only rows with an empty caption, so they alone become separators; for
    // example "&Report" starts with '&', not '\0', and stays an item.
    i.item.setSeparator(*i.caption == '\0');
  }

  // ---- Outer tabs
  Make(SSTab1, "SSTab1", kNoIndex, {8, 40, 617, 505}, nullptr);
  // Nine pages, indexed from 0; the kTab constants used as page numbers below must match this
  // order (Info 0, General 1, Inputs 3, Battery 5, Eng 6, Help 7).
  SSTab1.setPages(
      {"Info", "General", "Tab 2", "Inputs", "Tab 4", "Battery", "Eng", "Help", "Tab 8"});
  // The Info page holds its controls directly, placed from the tab control's
  // corner; the other pages hold a container that fills the page.
  SSTab1.setPlacedFromCorner(kTabInfo, true);
  BuildInfoAndGeneralPages();
  // The zone tabs sit inside the Inputs page; they have eleven pages, ten zones then "HIDE", and
  // BuildZonePage puts zone k on page k, so the last page receives no zone frame here.
  Make(SSTab2, "SSTab2", kNoIndex, {0, 8, 593, 457}, &SSTab1, kTabInputs);
  SSTab2.setFont({false, 8.25, "Arial"});
  SSTab2.setPages({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "HIDE"});
  SSTab2.setTabSide(TabSide::East);
  for (int k = 0; k < 10; ++k) BuildZonePage(k);
  BuildBatteryPage();
  BuildEngPage();
  // The help text goes in as the caption, and it is shown as markup because rich text is switched
  // on just after.
  Make(RichTextBox1, "RichTextBox1", kNoIndex, {16, 24, 569, 425}, &SSTab1, kTabHelp)
      .setCaption(kHelpText);
  RichTextBox1.setRichText(true);
  RichTextBox1.setFont({false, 9, "Arial"});
}

void frmMain::BuildInfoAndGeneralPages() {
  Make(Image2, "Image2", kNoIndex, {66, 32, 246, 454}, &SSTab1, kTabInfo).setResource("unit");
  Make(frmVersion, "frmVersion", kNoIndex, {456, 408, 137, 73}, &SSTab1, kTabInfo)
      .setCaption("Note");
  frmVersion.setFont(Bold());
  Make(Label60, "Label60", kNoIndex, {8, 16, 121, 49}, &frmVersion)
      .setCaption("Approved for use on DE10/5 Firmware version 1.14 and 1.25 onwards");
  Make(txtDebugStatement, "txtDebugStatement", kNoIndex, {456, 384, 137, 19}, &SSTab1, kTabInfo)
      .setText("DEBUG VERSION");
  txtDebugStatement.setAlignment(Align::Center);
  txtDebugStatement.setForeColor(kRed);
  txtDebugStatement.setLocked(true);
  txtDebugStatement.setFont(Bold());
  txtDebugStatement.setVisible(false);

  Make(Label24, "Label24", kNoIndex, {16, 72, 145, 17}, &SSTab1, kTabGeneral)
      .setCaption("Configuration File Name");
  Make(txtFileName, "txtFileName", kNoIndex, {168, 72, 193, 19}, &SSTab1, kTabGeneral)
      .setTooltip("File to save/load configuration data to");
  Make(Label29, "Label29", kNoIndex, {40, 104, 121, 17}, &SSTab1, kTabGeneral)
      .setCaption("VI10 Firmware Version");
  for (Label* l : {&Label24, &Label29}) l->setAlignment(Align::Right);
  // Three boxes of one array, indexes 0 to 2, stacked 24 apart: i = 2 gives y = 104 + 48 = 152.
  for (int i = 0; i < 3; ++i) {
    Make(txtVer[static_cast<size_t>(i)], "txtVer", i, {168, 104 + 24 * i, 369, 19}, &SSTab1,
         kTabGeneral)
        .setTooltip("Ovix9 Pro Firmware build/revision number");
  }
  // These four are display only: locked, so the user cannot type in them, and shaded to show it.
  for (TextBox* t : {&txtFileName, &txtVer[0], &txtVer[1], &txtVer[2]}) {
    t->setLocked(true);
    t->setBackColor(kShaded);
  }
  // optLC5 and optVI10 act as one option group through the onValueChanged handlers set in
  // WireEvents.
  Make(optLC5, "optLC5", kNoIndex, {168, 200, 97, 17}, &SSTab1, kTabGeneral)
      .setCaption("Lumacor-5");
  Make(Label2, "Label2", kNoIndex, {272, 200, 265, 41}, &SSTab1, kTabGeneral)
      .setCaption(
          "Zones 1-5, Normal Close/Open/Toggle triggered action, Paging and Sounder Delay "
          "configurations");
  Make(optVI10, "optVI10", kNoIndex, {168, 248, 97, 17}, &SSTab1, kTabGeneral)
      .setCaption("Lumacor-10");
  optVI10.setValue(true);  // before the events are wired: no click at creation
  Make(Label6, "Label6", kNoIndex, {272, 248, 265, 41}, &SSTab1, kTabGeneral)
      .setCaption(
          "Zones 1-10, Normal Close/Open/Toggle triggered action, Paging and Sounder Delay "
          "configurations. Burglar Alarm, Tamper and Reset functionality");
  Make(Label7, "Label7", kNoIndex, {168, 312, 369, 33}, &SSTab1, kTabGeneral)
      .setCaption(
          "NOTE: Changing the unit type or connecting to a unit of a different type will clear "
          "the present settings and may necessitate reconnecting to the unit.");
}

// Zone k's frame fills page k of the inner tabs; its header starts as "ZONE 1 - (IN1)" for k = 0,
// and lstMode_Click later replaces it with "IN1 - " and the mode's group.
void frmMain::BuildZonePage(int k) {
  const auto i = static_cast<size_t>(k);
  ZonePage& z = zone[i];
  const std::string n = std::to_string(k + 1);
  Make(z.frmCtk, "frmCtk", k, {8, 8, 561, 441}, &SSTab2, k);
  Make(z.lblContact, "lblContact", k, {8, 8, 265, 25}, &z.frmCtk)
      .setCaption("ZONE " + n + " - (IN" + n + ")");
  z.lblContact.setFont(Bold(12));
  Make(lstMode[i], "lstMode", k, {304, 8, 241, 21}, &z.frmCtk)
      .setTooltip("Select mode of operation for this zone");
  Make(z.lblDlyTime, "lblDlyTime", k, {336, 32, 105, 17}, &z.frmCtk).setCaption("Entry/Exit Delay");
  Make(lstDlyTime[i], "lstDlyTime", k, {448, 32, 97, 21}, &z.frmCtk)
      .setTooltip("Entry/Exit delay time for BA mode");
  // The NO frame sits above the copy button and the NC frame below it; both captions here are
  // replaced by lstMode_Click once a mode is chosen.
  Make(z.frmNO, "frmNO", k, {8, 56, 537, 169}, &z.frmCtk)
      .setCaption("Normally Open - Trigger on Close");
  BuildTrigger(0, k);
  Make(z.cmdCpyNO2NC, "cmdCpyNO2NC", k, {168, 232, 217, 25}, &z.frmCtk)
      .setCaption("Copy details from top to bottom");
  Make(z.frmNC, "frmNC", k, {8, 264, 537, 169}, &z.frmCtk)
      .setCaption("Normally Closed - Trigger on Open");
  BuildTrigger(1, k);
  z.frmNO.setFont(Bold());
  z.frmNC.setFont(Bold());
}

// One trigger frame: NO and NC are twins that differ in the name prefix and
// the column of the two option check boxes.
void frmMain::BuildTrigger(int nc, int k) {
  // Names come out as, for example, "lstNCFilter" with index k, so FindControl("lstNCFilter", 4)
  // finds zone 5's NC filter list.
  const std::string p = nc ? "NC" : "NO";
  ZonePage& z = zone[static_cast<size_t>(k)];
  Frame* frame = nc ? &z.frmNC : &z.frmNO;
  // The controls are reached through TriggerRef and TriggerPage, so the same code builds either
  // twin; only the prefix, the frame and the column of the check boxes differ.
  TriggerRef t = Trigger(nc, k);
  TriggerPage& g = Page(nc, k);
  const int optX = nc ? 112 : 120;

  Make(g.lblFilter, "lbl" + p + "Filter", k, {8, 24, 33, 17}, frame).setCaption("Filter");
  Make(t.Filter, "lst" + p + "Filter", k, {40, 24, 65, 21}, frame);
  Make(t.FirstOnly, "chk" + p + "FirstOnly", k, {optX, 24, 185, 17}, frame)
      .setCaption("First trigger only");
  t.FirstOnly.setTooltip("If checked only first trigger is actioned");
  Make(t.Complete, "chk" + p + "Complete", k, {optX, 48, 185, 17}, frame)
      .setCaption("Always complete paging/sounder");
  t.Complete.setTooltip("When *not* checked zone going inactive will cancel paging/sounder");

  Make(g.frmSndr, "frm" + p + "Sndr", k, {312, 8, 217, 65}, frame);
  Make(t.Sndr, "chk" + p + "Sndr", k, {8, 16, 65, 17}, &g.frmSndr).setCaption("Sounder");
  Make(g.lblSndrDly, "lbl" + p + "SndrDly", k, {80, 16, 37, 17}, &g.frmSndr).setCaption("Delay");
  Make(t.SndrDly, "lst" + p + "SndrDly", k, {120, 16, 89, 21}, &g.frmSndr)
      .setTooltip("Delay between trigger and sounder");
  Make(g.lblSndr, "lbl" + p + "Sndr", k, {80, 40, 37, 17}, &g.frmSndr).setCaption("Time");
  Make(t.SndrTime, "lst" + p + "Sndr", k, {120, 40, 89, 21}, &g.frmSndr);
  // The sounder delay and time start hidden; SndrClick shows them when the sounder box is ticked.
  // The casts give the braced list one element type, which initializer_list needs.
  for (Control* c : {static_cast<Control*>(&g.lblSndrDly), static_cast<Control*>(&t.SndrDly),
                     static_cast<Control*>(&g.lblSndr), static_cast<Control*>(&t.SndrTime)})
    c->setVisible(false);

  // Inside the paging frame only the repeat-time label starts hidden; RepCntClick shows it with
  // its list when paging is on and the count is past row 0, and PageClick hides the paging
  // controls when paging is off.
  Make(g.frmPage, "frm" + p + "page", k, {8, 72, 521, 89}, frame);
  Make(t.Page, "chk" + p + "Page", k, {8, 16, 65, 17}, &g.frmPage).setCaption("Paging");
  Make(g.lblDly, "lbl" + p + "Dly", k, {88, 16, 49, 17}, &g.frmPage).setCaption("Delay");
  g.lblDly.setAlignment(Align::Right);
  Make(t.Dly, "lst" + p + "Dly", k, {144, 16, 89, 21}, &g.frmPage)
      .setTooltip("Delay between trigger and paging");
  Make(t.RIC, "txt" + p + "RIC", k, {296, 16, 49, 21}, &g.frmPage)
      .setTooltip("Radio Identity Code (RIC) or CapCode (0 => Disabled)");
  Make(t.Func, "lst" + p + "Func", k, {352, 16, 33, 21}, &g.frmPage)
      .setTooltip("Function Code or Beep Type (A-D)");
  Make(t.Type, "lst" + p + "Type", k, {392, 16, 65, 21}, &g.frmPage)
      .setTooltip("Pager Type (Alpha/Numeric)");
  Make(t.Baud, "lst" + p + "Baud", k, {464, 16, 49, 21}, &g.frmPage)
      .setTooltip("Baud Rate (512/1200/2400)");
  Make(t.Msg, "txt" + p + "Msg", k, {8, 40, 505, 19}, &g.frmPage).setTooltip(kMsgTip);
  Make(t.RepCnt, "lst" + p + "RepCnt", k, {8, 64, 225, 21}, &g.frmPage);
  Make(g.lblRepTime, "lbl" + p + "RepTime", k, {352, 64, 65, 17}, &g.frmPage)
      .setCaption("Repeat Time");
  g.lblRepTime.setVisible(false);
  Make(t.RepTime, "lst" + p + "RepTime", k, {424, 64, 89, 21}, &g.frmPage);
}

void frmMain::BuildBatteryPage() {
  Make(frmBtyConditions, "frmBtyConditions", kNoIndex, {16, 32, 553, 153}, &SSTab1, kTabBattery)
      .setCaption("Battery Low Alarm Conditions");
  // Each battery condition row is a label at x 16 beside its list; the label takes its y from the
  // list's geometry.
  struct Row {
    Label& label;
    const char* labelName;
    const char* caption;
    ListBox& list;
    Geometry g;
  };
  for (const Row& r : std::initializer_list<Row>{
           {lblBtyLvl, "lblBtyLvl", "Low Battery Voltage", lstBtyLvl, {312, 32, 57, 21}},
           {lblBtyChkTime, "lblBtyChkTime", "Sample Interval", lstBtyChkTime, {280, 64, 89, 21}},
           {lblBtyFailCnt,
            "lblBtyFailCnt",
            "Consecutive failures required before indicating alarm",
            lstBtyFailCnt,
            {312, 96, 57, 21}}}) {
    // For the sample interval row, the list's y of 64 places the label at {16, 64, 249, 17}.
    Make(r.label, r.labelName, kNoIndex, {16, r.g.y, 249, 17}, &frmBtyConditions)
        .setCaption(r.caption);
    // The list is given its own name() as the name, so Make adds only its index, geometry and
    // parent.
    Make(r.list, r.list.name(), kNoIndex, r.g, &frmBtyConditions);
  }

  Make(frmBtyMessage, "frmBtyMessage", kNoIndex, {16, 200, 553, 81}, &SSTab1, kTabBattery)
      .setCaption("Battery Low Alarm Message");
  Make(chkBtyEnable, "chkBtyEnable", kNoIndex, {16, 24, 49, 17}, &frmBtyMessage).setCaption("Page");
  // The battery call's RIC, function, type and baud columns start at x 72, 128, 168 and 240.
  BuildCallRow(BtyCall(), &frmBtyMessage, {72, 128, 168, 240});
  Make(lblBtyRepTime, "lblBtyRepTime", kNoIndex, {344, 24, 65, 17}, &frmBtyMessage)
      .setCaption("Repeat Time");
  Make(lstBtyRepTime, "lstBtyRepTime", kNoIndex, {416, 24, 89, 21}, &frmBtyMessage);
  for (Frame* f : {&frmBtyConditions, &frmBtyMessage}) f->setFont(Bold());
}

// The RIC, function, type and baud of a pager call on one row (x of each)
// and its message on the row below. The RIC, function, type and baud
// tooltips are set at start-up.
void frmMain::BuildCallRow(CallRef c, Frame* frame, std::array<int, 4> x) {
  // Call-row controls also keep their own names and take no index; the y of 24 puts the four on
  // one row, with the message below at 48.
  Make(c.RIC, c.RIC.name(), kNoIndex, {x[0], 24, 49, 19}, frame);
  Make(c.Func, c.Func.name(), kNoIndex, {x[1], 24, 33, 21}, frame);
  Make(c.Type, c.Type.name(), kNoIndex, {x[2], 24, 65, 21}, frame);
  Make(c.Baud, c.Baud.name(), kNoIndex, {x[3], 24, 49, 21}, frame);
  Make(c.Msg, c.Msg.name(), kNoIndex, {16, 48, 521, 19}, frame).setTooltip(kMsgTip);
}

void frmMain::BuildEngPage() {
  Make(frmTuning, "frmTuning", kNoIndex, {16, 32, 289, 121}, &SSTab1, kTabEng)
      .setCaption("Transmitter Tuning");
  struct Tune {
    const char* caption;
    int x, y;
  };
  // The array order is the index each button hands to cmdPreamble_Click: 0 is normal operation, 1
  // to 3 the preambles, 4 constant mark and 5 constant space; x 8 and x 152 make two columns.
  static const Tune kTunes[6] = {{"Normal Operation", 8, 24}, {"Preamble 512", 152, 24},
                                 {"Preamble 1200", 152, 56},  {"Preamble 2400", 152, 88},
                                 {"Constant Mark", 8, 56},    {"Constant Space", 8, 88}};
  for (int i = 0; i < 6; ++i) {
    const Tune& t = kTunes[i];
    PushButton& b = cmdPreamble[static_cast<size_t>(i)];
    Make(b, "cmdPreamble", i, {t.x, t.y, 129, 25}, &frmTuning).setCaption(t.caption);
    b.setTalksToUnit(true);
    b.setEnabled(false);
  }
  Make(chkPocsInv, "chkPocsInv", kNoIndex, {312, 56, 121, 17}, &SSTab1, kTabEng)
      .setCaption("POCSAG Inverted");
  Make(lblTempChk, "lblTempChk", kNoIndex, {312, 24, 161, 17}, &SSTab1, kTabEng)
      .setCaption("Temperature Check Interval");
  Make(lstTempChkTime, "lstTempChkTime", kNoIndex, {480, 24, 97, 21}, &SSTab1, kTabEng);
  Make(lblTempChkNew, "lblTempChkNew", kNoIndex, {312, 88, 161, 17}, &SSTab1, kTabEng)
      .setCaption("Temp. Check Period (Read Only)");
  // Shown read-only: locked and shaded like the display-only text boxes.
  Make(lstTempChkTimeNew, "lstTempChkTimeNew", kNoIndex, {480, 88, 97, 21}, &SSTab1, kTabEng)
      .setLocked(true);
  lstTempChkTimeNew.setBackColor(kShaded);
  Make(lblTempCal, "lblTempCal", kNoIndex, {312, 120, 161, 17}, &SSTab1, kTabEng)
      .setCaption("Temp. Calibration (Read Only)");
  Make(txtTempCal, "txtTempCal", kNoIndex, {480, 120, 97, 19}, &SSTab1, kTabEng);
  txtTempCal.setLocked(true);
  txtTempCal.setBackColor(kShaded);

  Make(frmRstCall, "frmRstCall", kNoIndex, {16, 160, 553, 81}, &SSTab1, kTabEng)
      .setCaption("Reset Call");
  // The reset and in-service call rows use the same x columns, so their fields line up on the
  // page.
  BuildCallRow(RstCall(), &frmRstCall, {320, 376, 416, 488});

  Make(frmSrvCall, "frmSrvCall", kNoIndex, {16, 248, 553, 81}, &SSTab1, kTabEng)
      .setCaption("InService Calls");
  Make(chkInSrvEnable, "chkInSrvEnable", kNoIndex, {16, 24, 65, 17}, &frmSrvCall)
      .setCaption("Enable");
  Make(lblSrvRepTime, "lblSrvRepTime", kNoIndex, {96, 24, 65, 17}, &frmSrvCall)
      .setCaption("Repeat Time");
  Make(lstSrvRepTime, "lstSrvRepTime", kNoIndex, {168, 24, 89, 21}, &frmSrvCall);
  BuildCallRow(SrvCall(), &frmSrvCall, {320, 376, 416, 488});

  Make(frmDup, "frmDup", kNoIndex, {16, 336, 553, 57}, &SSTab1, kTabEng)
      .setCaption("Duplicate Transmissions");
  Make(lblNORep, "lblNORep", kNoIndex, {16, 24, 81, 17}, &frmDup).setCaption("Duplicate Count");
  // lstDupCnt_Click shows the separation time pair only for a row past the first, so the pair
  // starts hidden below.
  Make(lstDupCnt, "lstDupCnt", kNoIndex, {104, 24, 145, 21}, &frmDup)
      .setTooltip(
          "Duplicates are intended to help infill areas of poor radio coverage, DO NOT use with "
          "short (<10s) repeat times");
  Make(lblDupRepTime, "lblDupRepTime", kNoIndex, {328, 24, 81, 17}, &frmDup)
      .setCaption("Separation Time");
  lblDupRepTime.setTooltip("Time between duplicate transmissions");
  Make(lstDupRepTime, "lstDupRepTime", kNoIndex, {416, 24, 121, 21}, &frmDup)
      .setTooltip("Tiem between duplicate transmissions");
  lblDupRepTime.setVisible(false);
  lstDupRepTime.setVisible(false);
  for (Frame* f : {&frmTuning, &frmRstCall, &frmSrvCall, &frmDup}) f->setFont(Bold());
}

void frmMain::WireEvents() {
  // Each lambda captures its own copy of k, so the handlers of zone 3 always receive 2, whatever
  // the loop variable did after.
  for (int k = 0; k < 10; ++k) {
    const auto i = static_cast<size_t>(k);
    lstMode[i].onClick = [this, k] { lstMode_Click(k); };
    chkNOPage[i].onClick = [this, k] { chkNOPage_Click(k); };
    chkNCPage[i].onClick = [this, k] { chkNCPage_Click(k); };
    lstNORepCnt[i].onClick = [this, k] { lstNORepCnt_Click(k); };
    lstNCRepCnt[i].onClick = [this, k] { lstNCRepCnt_Click(k); };
    chkNOSndr[i].onClick = [this, k] { chkNOSndr_Click(k); };
    chkNCSndr[i].onClick = [this, k] { chkNCSndr_Click(k); };
    lstNOType[i].onClick = [this, k] { lstNOType_Click(k); };
    lstNCType[i].onClick = [this, k] { lstNCType_Click(k); };
    zone[i].cmdCpyNO2NC.onClick = [this, k] { cmdCpyNO2NC_Click(k); };
  }
  // The battery, reset and in-service type lists each get their own handler, and so do the two
  // enable boxes.
  lstDupCnt.onClick = [this] { lstDupCnt_Click(); };
  chkBtyEnable.onClick = [this] { chkBtyEnable_Click(); };
  chkInSrvEnable.onClick = [this] { chkInSrvEnable_Click(); };
  lstBtyType.onClick = [this] { lstBtyType_Click(); };
  lstRstType.onClick = [this] { lstRstType_Click(); };
  lstSrvType.onClick = [this] { lstSrvType_Click(); };

  // The model buttons form one group: choosing one clears the other.
  optLC5.onValueChanged = [this] {
    if (optLC5.value()) optVI10.setValue(false);
  };
  optVI10.onValueChanged = [this] {
    if (optVI10.value()) optLC5.setValue(false);
  };
  // Clicks are wired apart from value changes, so optLC5_Click and optVI10_Click run only on the
  // user's click, not when the other button clears this one.
  optLC5.onClick = [this] { optLC5_Click(); };
  optVI10.onClick = [this] { optVI10_Click(); };

  cmdConnect.onClick = [this] { cmdConnect_Click(); };
  tmrConnect.onTimer = [this] { tmrConnect_Timer(); };
  cmdGet.onClick = [this] { cmdGet_Click(); };
  cmdPut.onClick = [this] { cmdPut_Click(); };
  cmdVerify.onClick = [this] { cmdVerify_Click(); };
  // i is copied into each lambda, so button 4 always reports 4.
  for (int i = 0; i < 6; ++i)
    cmdPreamble[static_cast<size_t>(i)].onClick = [this, i] { cmdPreamble_Click(i); };

  MenuFileNew.onClick = [this] { MenuFileNew_Click(); };
  MenuFileOpen.onClick = [this] { MenuFileOpen_Click(); };
  MenuFileSave.onClick = [this] { MenuFileSave_Click(); };
  MenuFileSaveAs.onClick = [this] { MenuFileSaveAs_Click(); };
  MenuFileReport.onClick = [this] { MenuFileReport_Click(); };
  MenuFileExit.onClick = [this] { MenuFileExit_Click(); };
}

// An image of a layout this program does not know: the user is told, a
// connected unit is let go, and the program goes on with its settings as
// they were.
void frmMain::ShowIncompatibleLayout() {
  // A blocking message with one OK button and the critical icon, titled with kTitle.
  dialogs.MsgBox(
      "This version of ZU10-Zez is not compatible with this storage layout. Please "
      "visit " +
          MakerWebAddress +
          " or contact your technical representative for a more up to date version.",
      Buttons::OK, Icon::Critical, kTitle);
  // The link is let go only when a unit is connected; otherwise nothing else changes.
  if (UnitConnected) ConnectDisable();
}

// Turns tracing of images on or off to match the USB link's wire trace before interpreting, then
// acts on the layout found: Incompatible shows the message, any other layout that tests true
// updates the version display, and one that tests false does neither. The result is returned in
// every case.
EEpromInterpretation InterpretEEprom(frmMain& f) {
  f.TraceImages = f.Usb.WireTrace;
  // The cast picks the overload that takes a Model, not this frmMain overload again.
  const EEpromInterpretation found = InterpretEEprom(static_cast<Model&>(f));
  if (found.layout == Layout::Incompatible)
    f.ShowIncompatibleLayout();
  else if (found.layout)
    f.SetVersionNow();
  return found;
}

// When the row already matches, the list's onClick is called directly, so a copy such as
// cmdCpyNO2NC_Click reruns the dependent handler even though nothing changed; a list with no
// onClick is left alone.
void frmMain::SelectAndRun(ListBox& box, int row) {
  if (box.listIndex() != row)
    box.setListIndex(row);
  else if (box.onClick)
    box.onClick();
}

// The same for a check box: an unchanged value still runs its onClick, if one is set.
void frmMain::CheckAndRun(CheckBox& box, int value) {
  if (box.value() != value)
    box.setValue(value);
  else if (box.onClick)
    box.onClick();
}

// A copy of the list in creation order, in which each container made here comes before the
// controls placed in it.
std::vector<Control*> frmMain::AllControls() {
  return controls_;
}

// Looks up by name and index; a control outside any array is found with kNoIndex. Returns nullptr
// when nothing matches; if two controls share a pair, the one made later wins, since each
// assignment overwrites.
Control* frmMain::FindControl(const std::string& name, int index) {
  // Made on the first look-up: the window and its start-up never need it.
  if (byName_.empty())
    for (Control* c : controls_) byName_[{c->name(), c->index()}] = c;
  auto it = byName_.find({name, index});
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace zu10
