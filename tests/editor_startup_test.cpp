// Start-up, defaults and shut-down of the main window.
#include <algorithm>
#include <set>

#include "EditorFixture.h"
#include "codec/Settings.h"

namespace zu10::test {
namespace {

using EditorStartup = EditorFixture;

// A fresh window from the fixture reports no failed procedure and shows no dialog, and its log
// begins with the start line stamped with the fixture clock's time of day.
TEST_F(EditorStartup, RunsWithoutErrorsAndShowsIdentity) {
  EXPECT_TRUE(ReportedProcedures().empty());
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(w().Caption.caption(), "ZU10-Zez 2.0");
  EXPECT_EQ(w().lblVersion.caption(), "Version: 2.0.0");
  // The dated label shows the executable's time taken from the fixture clock, formatted by
  // GeneralDate.
  EXPECT_EQ(w().lblDated.caption(), GeneralDate(clock.exe));
  ASSERT_FALSE(Reporter().lines().empty());
  EXPECT_EQ(Reporter().lines().front(), TimeOfDay(clock.now) + " +++ Program started");
}

TEST_F(EditorStartup, DefaultsOfEveryZone) {
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto i = static_cast<size_t>(k);
    const std::string n = std::to_string(k + 1);
    EXPECT_EQ(w().txtNOMsg[i].text(), "Zone " + n + " CLOSED");
    EXPECT_EQ(w().txtNCMsg[i].text(), "Zone " + n + " OPEN");
    EXPECT_EQ(w().lstMode[i].itemData(), 0);
    // Only zones 9 and 10 (indices 8 and 9) show their mode list at start-up.
    EXPECT_EQ(w().lstMode[i].visible(), k >= 8);  // lists of zones 1-8 hidden
    EXPECT_EQ(w().zone[i].lblContact.caption(), "IN" + n + " - Normal Zone");
    for (int nc = 0; nc < 2; ++nc) {
      // Both triggers of each zone, nc 0 and 1, start with the same defaults.
      TriggerRef t = w().Trigger(nc, k);
      EXPECT_EQ(t.RIC.text(), "0105608");
      EXPECT_EQ(t.Page.value(), 1);
      EXPECT_EQ(t.Sndr.value(), 0);
      EXPECT_EQ(t.Func.text(), "D");
      EXPECT_EQ(t.Type.text(), "Alpha");
      EXPECT_EQ(t.Baud.text(), "512");
      EXPECT_EQ(t.RepTime.text(), "30 Seconds");
      EXPECT_EQ(t.RepCnt.text(), "1st Call Only");
      EXPECT_EQ(t.Filter.text(), "100 ms");
      EXPECT_EQ(t.Dly.text(), "0 Seconds");
      EXPECT_EQ(t.SndrDly.text(), "0 Seconds");
      EXPECT_EQ(t.SndrTime.text(), "30 Seconds");
      EXPECT_TRUE(t.RIC.visible());
      // The repeat-time and sender-time lists start hidden, while the RIC field is shown.
      EXPECT_FALSE(t.RepTime.visible());
      EXPECT_FALSE(t.SndrTime.visible());
      EXPECT_TRUE(w().Page(nc, k).frmSndr.visible());
    }
  }
  EXPECT_FALSE(w().BAActive);
  EXPECT_FALSE(w().TransitActive);
}

TEST_F(EditorStartup, UnitWideDefaults) {
  // The 301 rows run from 0.0 to 30.0 in steps of 0.1, which is 300 steps plus the first row; the
  // label 0.0 is padded to the width of 30.0.
  EXPECT_EQ(w().lstBtyLvl.count(), 301);
  EXPECT_EQ(w().lstBtyLvl.row(0).label, " 0.0");
  EXPECT_EQ(w().lstBtyLvl.row(300).label, "30.0");
  EXPECT_EQ(w().lstBtyLvl.text(), "10.5");
  EXPECT_EQ(w().lstBtyRepTime.text(), "10 minutes");
  EXPECT_EQ(w().lstBtyChkTime.text(), "60 Seconds");
  EXPECT_EQ(w().lstBtyFailCnt.text(), "1");
  EXPECT_EQ(w().lstTempChkTimeNew.text(), "Disabled");
  EXPECT_EQ(w().lstTempChkTime.text(), "60 Seconds");
  EXPECT_EQ(w().txtBtyMsg.text(), "Warning: Low Battery");
  EXPECT_EQ(w().txtRstMsg.text(), "Lumacor Reset");
  EXPECT_EQ(w().txtSrvMsg.text(), "Lumacor InService");
  // All three unit-wide RIC fields share one default, one height and one tooltip.
  for (TextBox* ric : {&w().txtBtyRIC, &w().txtRstRIC, &w().txtSrvRIC}) {
    EXPECT_EQ(ric->text(), "0105608");
    EXPECT_EQ(ric->geometry().h, 21);
    EXPECT_EQ(ric->tooltip(), "Radio Identity Code (RIC) or CapCode");
  }
  EXPECT_EQ(w().lstSrvRepTime.text(), "30 Seconds");
  EXPECT_EQ(w().lstDupCnt.text(), "No Duplicates");
  EXPECT_EQ(w().lstDupRepTime.text(), "1s");
  EXPECT_FALSE(w().lstDupRepTime.visible());
  EXPECT_EQ(w().chkPocsInv.value(), 0);
  EXPECT_EQ(w().txtTempCal.text(), "20000");
  // The current layout's read-only temperature pair, moved onto one place.
  EXPECT_TRUE(w().lstTempChkTimeNew.visible());
  EXPECT_FALSE(w().lstTempChkTime.visible());
  EXPECT_EQ(w().lstTempChkTime.geometry().y, w().lstTempChkTimeNew.geometry().y);
  EXPECT_EQ(w().lblTempChk.geometry().x, w().lblTempChkNew.geometry().x);
}

TEST_F(EditorStartup, TabsShownAndHidden) {
  std::vector<std::string> shown;
  // This collects the captions of the visible main tabs in order. Six are shown, and the Info tab
  // is selected.
  for (int i = 0; i < w().SSTab1.count(); ++i)
    if (w().SSTab1.page(i).visible) shown.push_back(w().SSTab1.page(i).caption);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Info", "General", "Inputs", "Battery", "Eng", "Help"}));
  EXPECT_EQ(w().SSTab1.tab(), kTabInfo);
  // The zone tab strip has 11 pages, and the last one, index 10, starts hidden.
  EXPECT_EQ(w().SSTab2.count(), 11);
  EXPECT_FALSE(w().SSTab2.page(10).visible);
  EXPECT_EQ(w().SSTab2.tab(), 0);
  EXPECT_FALSE(w().txtDebugStatement.visible());
  EXPECT_FALSE(w().cmdReset.visible());
}

// Each name and index pair turns up once, and FindControl returns that same control.
TEST_F(EditorStartup, EveryControlNamedPlacedAndFound) {
  std::set<std::pair<std::string, int>> seen;
  for (Control* c : w().AllControls()) {
    EXPECT_TRUE(seen.insert({c->name(), c->index()}).second) << "twice: " << c->name();
    EXPECT_EQ(w().FindControl(c->name(), c->index()), c);
  }
  // Every setting is a control of the window, inside a container.
  for (const SettingEntry& e : Settings::Registry()) {
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(w(), k);
      // Zone settings are looked up with their zone index, and unit-wide ones with -1.
      EXPECT_EQ(w().FindControl(e.name, e.zone ? k : -1), &c) << e.name << k;
      EXPECT_NE(c.parent(), nullptr) << e.name;
    }
  }
  EXPECT_EQ(w().FindControl("frmNOpage", 4), &w().pageNO[4].frmPage);
  EXPECT_EQ(w().FindControl("lblNCRepTime", 9), &w().pageNC[9].lblRepTime);
  // Zone 9's mode list sits in its contact frame, which is itself on page 8 of SSTab2.
  EXPECT_EQ(w().FindControl("lstMode", 8)->parent(), &w().zone[8].frmCtk);
  EXPECT_EQ(w().zone[8].frmCtk.parent(), &w().SSTab2);
  EXPECT_EQ(w().zone[8].frmCtk.parentPage(), 8);
  EXPECT_EQ(w().FindControl("nothing"), nullptr);
}

TEST_F(EditorStartup, StoredPositionAndFileLocation) {
  // The stored left and top are divided by 15 when the window opens, so 1500 gives x 100 and 3000
  // gives y 200. The window stays at 800 by 600 whatever size is stored, whether that is 99999 or
  // 15.
  settings.SaveSetting("ZU10-Zez", "Settings", "MainLeft", "1500");
  settings.SaveSetting("ZU10-Zez", "Settings", "MainTop", "3000");
  settings.SaveSetting("ZU10-Zez", "Settings", "MainWidth", "99999");
  settings.SaveSetting("ZU10-Zez", "Settings", "MainHeight", "15");
  settings.SaveSetting("ZU10-Zez", "Settings", "Path", "/home/eng/configs");
  settings.SaveSetting("ZU10-Zez", "Settings", "FileName", "site4.VI10");
  Open(MakeDevice("none"));
  EXPECT_EQ(w().window.x, 100);
  EXPECT_EQ(w().window.y, 200);
  EXPECT_EQ(w().window.w, 800);  // the stored size never applies
  EXPECT_EQ(w().window.h, 600);
  EXPECT_EQ(w().LastPath, "/home/eng/configs");
  EXPECT_EQ(w().LastFileName, "site4.VI10");
}

// A non-numeric MainLeft makes Form_Load report once. The window stays at 0, 0, so even the valid
// MainTop is not applied, yet the zone defaults are still set.
TEST_F(EditorStartup, NonNumericPositionIsReportedAndStartUpGoesOn) {
  settings.SaveSetting("ZU10-Zez", "Settings", "MainLeft", "left");
  settings.SaveSetting("ZU10-Zez", "Settings", "MainTop", "3000");
  Reporter().clear();
  Open(MakeDevice("none"));
  EXPECT_EQ(ReportedProcedures(), std::vector<std::string>{"Form_Load"});
  EXPECT_EQ(w().window.x, 0);
  EXPECT_EQ(w().window.y, 0);
  EXPECT_EQ(w().txtNOMsg[6].text(), "Zone 7 CLOSED");  // the defaults still applied
}

// On unload each coordinate is stored multiplied by 15: x 20 becomes 300, y 30 becomes 450, and
// 800 by 600 becomes 12000 by 9000.
TEST_F(EditorStartup, ShutDownStoresPositionUnlessMinimized) {
  auto stored = [&](const char* key) {
    return settings.GetSetting("ZU10-Zez", "Settings", key, "-");
  };
  w().window = {20, 30, 800, 600};
  w().LastPath = "/data";
  w().LastFileName = "a.LC5";
  w().Form_Unload();
  EXPECT_EQ(stored("MainLeft"), "300");
  EXPECT_EQ(stored("MainTop"), "450");
  EXPECT_EQ(stored("MainWidth"), "12000");
  EXPECT_EQ(stored("MainHeight"), "9000");

  Open(MakeDevice("none"));
  w().window = {70, 80, 800, 600};
  // A minimized window leaves the earlier position stored, still 300 and 450, but the path and
  // file name are stored anyway.
  w().minimized = true;
  w().LastPath = "/other";
  w().LastFileName = "b.VI10";
  w().Form_Unload();
  EXPECT_EQ(stored("MainLeft"), "300");
  EXPECT_EQ(stored("MainTop"), "450");
  EXPECT_EQ(stored("Path"), "/other");
  EXPECT_EQ(stored("FileName"), "b.VI10");
}

// With the global reporter destroyed, opening the window creates a reporter that logs to the
// LogFile setting, and no dialog appears.
TEST_F(EditorStartup, CreatesTheReporterWhenNoneExists) {
  const std::string log = ::testing::TempDir() + "editor_startup.dbg";
  settings.SaveSetting("ZU10-Zez", "Settings", "LogFile", log);
  GlobalErrorHandlerDestroy();
  Open(MakeDevice("none"));
  ASSERT_TRUE(ReporterExists());
  EXPECT_EQ(Reporter().logPath(), log);
  EXPECT_TRUE(dialogs.boxes.empty());
  // The window made it, so its unload releases it.
  w().Form_Unload();
  EXPECT_FALSE(ReporterExists());
}

// A window started inside a program context reports through the context's
// reporter and leaves it to the context: a second window of the same run
// logs to the same file.
TEST_F(EditorStartup, WindowsOfOneRunShareTheProgramContext) {
  GlobalErrorHandlerDestroy();
  const std::string chosen = ::testing::TempDir() + "editor_context.dbg";
  // The stored LogFile setting points to another file, so the checks below show that the context's
  // chosen path wins while the context exists.
  settings.SaveSetting("ZU10-Zez", "Settings", "LogFile", ::testing::TempDir() + "other.dbg");
  {
    ProgramContext program(&dialogs, &clock, chosen);
    ASSERT_TRUE(program.created());
    for (int run = 0; run < 2; ++run) {
      Open(MakeDevice("none"));
      EXPECT_EQ(Reporter().logPath(), chosen) << run;
      w().Form_Unload();
      // Unloading the window leaves the context's reporter alive, unlike the reporter a window
      // makes for itself.
      ASSERT_TRUE(ReporterExists()) << run;
      EXPECT_EQ(Reporter().logPath(), chosen) << run;
    }
    const auto& lines = Reporter().lines();
    // Each of the two opens writes its own start line into the one shared log.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                              return l.find("+++ Program started") != std::string::npos;
                            }),
              2);
  }
  // Leaving the scope destroys the context, and the reporter goes with it.
  EXPECT_FALSE(ReporterExists());
}

TEST_F(EditorStartup, IncompatibleLayoutMessageKeepsSettings) {
  // The web address in the refusal text comes from this stored setting.
  settings.SaveSetting("ZU10-Zez", "Settings", "MakerWebAddress", "www.maker.test");
  Open(MakeDevice("none"));
  w().txtNOMsg[0].setText("kept");
  std::fill_n(w().EEpromImage.begin() + 440, 4, 0x11);  // a marker of neither layout
  // Interpretation fails with one critical dialog, and the message already in the window is left
  // as it was.
  EXPECT_FALSE(InterpretEEprom(w()));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "This version of ZU10-Zez is not compatible with this storage layout. Please visit "
            "www.maker.test or contact your technical representative for a more up to date "
            "version.");
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(dialogs.boxes[0].title, "ZU10-Zez");
  EXPECT_EQ(w().txtNOMsg[0].text(), "kept");
}

TEST_F(EditorStartup, SetVersionFollowsLayout) {
  w().OldEEpromLayout = true;
  // With the old layout, the old temperature list and its label are shown and the current layout's
  // four temperature controls are hidden.
  w().SetVersionNow();
  EXPECT_TRUE(w().lstTempChkTime.visible());
  EXPECT_TRUE(w().lblTempChk.visible());
  for (Control* c : std::initializer_list<Control*>{&w().lblTempChkNew, &w().lstTempChkTimeNew,
                                                    &w().lblTempCal, &w().txtTempCal})
    EXPECT_FALSE(c->visible()) << c->name();
  w().OldEEpromLayout = false;
  // ClearForm also applies the layout, as the switched visibility shows: the old list is hidden
  // and the calibration field is shown.
  w().ClearForm();
  EXPECT_FALSE(w().lstTempChkTime.visible());
  EXPECT_TRUE(w().txtTempCal.visible());
}

// A failure inside SetVersion asks the reporter once and the procedure ends,
// even when the answer is yes: the failing step is not run again.
TEST_F(EditorStartup, SetVersionFailureAsksOnceAndEnds) {
  int shown = 0;
  // The observer fires when lblTempChk changes, so it throws from inside SetVersion.
  w().lblTempChk.observe([&] {
    ++shown;
    throw ZuError(kErrInvalid, "cannot show");
  });
  w().OldEEpromLayout = true;
  // Two Yes answers are queued, yet only one dialog appears and the throwing step runs only once.
  dialogs.answers = {Answer::Yes, Answer::Yes};
  w().SetVersionNow();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ReportedProcedures(), std::vector<std::string>{"SetVersion"});
  EXPECT_TRUE(Reporter().reports()[0].asked);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  // The procedure ended at the failure: the controls after it are unchanged.
  EXPECT_TRUE(w().txtTempCal.visible());
}

}  // namespace
}  // namespace zu10::test
