// The window's behaviour without a view: the busy state and the input it
// drops, the handler depth that keeps the connection timer out of another
// handler, the recent files, the title and status texts, and the text
// fields' key codes, insert rule and leave checks.
#include "editor/WindowState.h"

#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "TempDir.h"

namespace zu10::test {
namespace {

class WindowStateTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    state = std::make_unique<WindowState>(w());
  }
  void TearDown() override {
    state.reset();
    EditorFixture::TearDown();
  }
  std::unique_ptr<WindowState> state;
};

// ---- Busy state

TEST_F(WindowStateTest, InputWhileBusyIsDropped) {
  std::vector<std::string> events;
  state->BusyChanged = [&](bool busy) { events.push_back(busy ? "busy" : "idle"); };
  state->DeliverWaitingInput = [&] {
    // Input that waited while the handler ran comes in while still busy.
    EXPECT_TRUE(state->Busy());
    events.push_back("waiting");
    state->Click(w().cmdPut);
  };
  int writes = 0, news = 0, connects = 0, copies = 0;
  w().cmdPut.setEnabled(true);
  w().cmdConnect.setEnabled(true);
  w().MenuFileNew.onClick = [&] { ++news; };
  w().cmdConnect.onClick = [&] { ++connects; };
  w().zone[0].cmdCpyNO2NC.onClick = [&] { ++copies; };
  w().cmdPut.onClick = [&] {
    ++writes;
    EXPECT_TRUE(state->Busy());
    // While busy the unit buttons, the tabs and the menus of the menu bar
    // show disabled; other controls keep their own state.
    EXPECT_FALSE(state->ShownEnabled(w().cmdConnect));
    EXPECT_FALSE(state->ShownEnabled(w().SSTab1));
    EXPECT_FALSE(state->ShownEnabled(w().MenuFile));
    EXPECT_TRUE(state->ShownEnabled(w().MenuFileNew));
    EXPECT_TRUE(state->ShownEnabled(w().lblConnected));
    EXPECT_TRUE(state->ShownEnabled(w().zone[0].cmdCpyNO2NC));
    for (UserInput input : {UserInput::Mouse, UserInput::Wheel, UserInput::Key, UserInput::Shortcut,
                            UserInput::ContextMenu, UserInput::Touch, UserInput::Close})
      EXPECT_FALSE(state->Accepts(input));
    // Every click that comes meanwhile is dropped.
    state->Click(w().cmdPut);
    state->Click(w().cmdConnect);
    state->Click(w().MenuFileNew);
    state->Click(w().zone[0].cmdCpyNO2NC);
    state->HelpKey();
    EXPECT_FALSE(state->OpenFile("site.VI10"));
    EXPECT_TRUE(dialogs.boxes.empty());
  };
  state->Click(w().cmdPut);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(news + connects + copies, 0);
  EXPECT_NE(w().SSTab1.tab(), kTabHelp);
  EXPECT_EQ(events, (std::vector<std::string>{"busy", "waiting", "idle"}));

  // Afterwards every control shows its own state and a click is the next command.
  EXPECT_FALSE(state->Busy());
  EXPECT_TRUE(state->Accepts(UserInput::Mouse));
  EXPECT_TRUE(state->ShownEnabled(w().cmdConnect));
  EXPECT_TRUE(state->ShownEnabled(w().SSTab1));
  w().cmdConnect.setEnabled(false);
  EXPECT_FALSE(state->ShownEnabled(w().cmdConnect));
  state->Click(w().MenuFileNew);
  state->Click(w().zone[0].cmdCpyNO2NC);
  state->Click(w().cmdPut);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(news, 1);
  EXPECT_EQ(copies, 1);
}

TEST_F(WindowStateTest, BusyStateEndsWhenTheHandlerThrows) {
  std::vector<bool> shown;
  state->BusyChanged = [&](bool busy) { shown.push_back(busy); };
  w().cmdGet.setEnabled(true);
  w().cmdGet.onClick = [] { throw std::runtime_error("no unit"); };
  EXPECT_THROW(state->Click(w().cmdGet), std::runtime_error);
  EXPECT_FALSE(state->Busy());
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(HandlerScope::Running());
}

// ---- Handler depth: the connection timer never runs inside another handler.

TEST_F(WindowStateTest, TimerTickInsideAHandlerIsSkipped) {
  int probes = 0, ticks = 0;
  w().tmrConnect.setEnabled(true);
  w().tmrConnect.onTimer = [&] { ++probes; };
  const auto tick = [&] {
    ++ticks;
    state->Tick(w().tmrConnect);
  };

  // Each way the user runs a handler, with the timer firing in its middle
  // (as it can inside a message box's event loop).
  struct Case {
    const char* what;
    std::function<void()> wire, run;
  };
  TextBox& ric = w().txtBtyRIC;
  OptionButton& other = w().optLC5.value() ? w().optVI10 : w().optLC5;
  const std::vector<Case> cases = {
      {"unit button", [&] { w().cmdGet.onClick = tick; },
       [&] {
         w().cmdGet.setEnabled(true);
         state->Click(w().cmdGet);
       }},
      {"other button", [&] { w().zone[0].cmdCpyNO2NC.onClick = tick; },
       [&] { state->Click(w().zone[0].cmdCpyNO2NC); }},
      {"menu item", [&] { w().MenuFileNew.onClick = tick; },
       [&] { state->Click(w().MenuFileNew); }},
      {"list", [&] { w().lstBtyType.onClick = tick; },
       [&] { state->Choose(w().lstBtyType, w().lstBtyType.listIndex() == 0 ? 1 : 0); }},
      {"check box", [&] { w().chkBtyEnable.onClick = tick; },
       [&] { state->Check(w().chkBtyEnable, w().chkBtyEnable.value() == 0); }},
      {"option", [&] { other.onClick = tick; }, [&] { state->Select(other); }},
      {"typed text", [&] { ric.onChange = tick; }, [&] { state->fields().Typed(ric, "12"); }},
      {"leave check",
       [&] {
         ric.onChange = nullptr;
         ric.setText("");  // the check writes "0"
         ric.onChange = tick;
       },
       [&] { state->fields().MayLeave(ric); }},
  };
  for (const Case& c : cases) {
    c.wire();
    const int before = ticks;
    c.run();
    EXPECT_GT(ticks, before) << c.what;  // the timer fired inside the handler
    EXPECT_EQ(probes, 0) << c.what;
    EXPECT_FALSE(HandlerScope::Running()) << c.what;
  }
  // Outside a handler the tick runs the probe.
  state->Tick(w().tmrConnect);
  EXPECT_EQ(probes, 1);
}

// ---- Recent files

TEST_F(WindowStateTest, RecentFilesKeepTheLastFiveNewestFirst) {
  RecentFiles& recent = state->recentFiles();
  int changes = 0;
  recent.Changed = [&] { ++changes; };
  for (int i = 1; i <= 6; ++i) recent.Add("/configs/unit" + std::to_string(i) + ".VI10");
  recent.Add("/configs/unit3.VI10");  // again: to the top, once
  recent.Add("/configs/unit3.VI10");  // already on top: nothing changes
  recent.Add("");
  const std::vector<std::string> expected = {"/configs/unit3.VI10", "/configs/unit6.VI10",
                                             "/configs/unit5.VI10", "/configs/unit4.VI10",
                                             "/configs/unit2.VI10"};
  EXPECT_EQ(recent.files(), expected);
  EXPECT_EQ(changes, 7);
  EXPECT_EQ(recent.Caption(0), "&1 unit3.VI10");
  EXPECT_EQ(recent.Caption(4), "&5 unit2.VI10");
  for (int i = 0; i < RecentFiles::kCount; ++i)
    EXPECT_EQ(settings.GetSetting(kTitle, "Recent Files", "File" + std::to_string(i + 1), ""),
              expected[static_cast<size_t>(i)]);

  // The next window starts from the stored list; empty and repeated
  // entries are left out.
  settings.SaveSetting(kTitle, "Recent Files", "File2", "");
  settings.SaveSetting(kTitle, "Recent Files", "File4", "/configs/unit3.VI10");
  const RecentFiles next(settings);
  EXPECT_EQ(next.files(), (std::vector<std::string>{"/configs/unit3.VI10", "/configs/unit5.VI10",
                                                    "/configs/unit2.VI10"}));
}

TEST_F(WindowStateTest, AFileJoinsTheRecentFilesWhenTheWindowNamesIt) {
  TempDir dir;
  const std::string path = dir.Path("site.VI10"), missing = dir.Path("gone.VI10");
  w().txtBtyMsg.setText("Battery low");
  w().WriteProfile(path);
  w().ClearForm();
  ASSERT_TRUE(state->recentFiles().files().empty());

  EXPECT_TRUE(state->OpenFile(path));
  EXPECT_EQ(w().txtBtyMsg.text(), "Battery low");
  EXPECT_EQ(state->recentFiles().files(), std::vector<std::string>{path});
  EXPECT_EQ(state->Status(), "Opened " + ShownPath(path));

  // A recent file that is gone: the open fails with its message, the
  // status bar says nothing, and the file stays in the list.
  state->recentFiles().Add(missing);
  EXPECT_FALSE(state->OpenFile(missing));
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(state->Status(), "");
  EXPECT_EQ(state->recentFiles().files(), (std::vector<std::string>{missing, path}));
}

// A recent file opens as File / Open does: unsaved changes are asked about
// first, and Cancel keeps the window as it was, whichever model the file is.
TEST_F(WindowStateTest, ARecentFileAsksAboutUnsavedChangesAsOpenDoes) {
  TempDir dir;
  const std::string ten = dir.Path("ten.VI10"), five = dir.Path("five.LC5");
  w().txtBtyMsg.setText("ten's message");
  w().WriteProfile(ten);
  w().optLC5.setValue(true);
  w().txtBtyMsg.setText("five's message");
  w().WriteProfile(five);
  struct Case {
    const std::string& path;
    Answer answer;
    bool loaded;
    bool lc5After;
    const char* message;
  };
  const Case cases[] = {
      {ten, Answer::Cancel, false, false, "edited"},
      {five, Answer::Cancel, false, false, "edited"},
      {five, Answer::Discard, true, true, "five's message"},
      {ten, Answer::Discard, true, false, "ten's message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.answer == Answer::Cancel ? " cancel" : " discard"));
    w().optVI10.setValue(true);
    w().txtBtyMsg.setText("edited");
    ASSERT_TRUE(w().Modified());
    dialogs.boxes.clear();
    dialogs.answers = {c.answer};
    EXPECT_EQ(state->OpenFile(c.path), c.loaded);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
    EXPECT_EQ(w().optLC5.value(), c.lc5After);
    EXPECT_EQ(w().txtBtyMsg.text(), c.message);
    EXPECT_EQ(w().Modified(), !c.loaded);
    w().txtFileName.setText("");
  }
}

// A numeric pager type that removes characters from a message says in the
// status bar which message lost them; a message it leaves whole says nothing.
TEST_F(WindowStateTest, ANumericPagerTypeNamesTheMessageItCut) {
  struct Case {
    ListBox& type;
    TextBox& message;
    const char* text;
    const char* kept;
    const char* status;
  };
  const Case cases[] = {
      {w().lstNOType[0], w().txtNOMsg[0], "Zone 1 CLOSED", " 1 ",
       "Characters that a numeric pager cannot show were removed from the zone 1 NO message"},
      {w().lstNCType[6], w().txtNCMsg[6], "7 open", "7 ",
       "Characters that a numeric pager cannot show were removed from the zone 7 NC message"},
      {w().lstBtyType, w().txtBtyMsg, "Low 12", " 12",
       "Characters that a numeric pager cannot show were removed from the Battery message"},
      {w().lstSrvType, w().txtSrvMsg, "123", "123", "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    state->Choose(c.type, 0);
    c.message.setText(c.text);
    state->ShowStatus("before");
    state->Choose(c.type, 1);
    ASSERT_EQ(c.type.itemData(), 'N');
    EXPECT_EQ(c.message.text(), c.kept);
    EXPECT_EQ(state->Status(), c.status);
  }
}

// ---- Title and status

TEST_F(WindowStateTest, TitleNamesTheFileAndMarksUnsavedChanges) {
  int changes = 0;
  state->TitleChanged = [&] { ++changes; };
  EXPECT_EQ(state->Title(), "Untitled - ZU10-Zez 2.0");
  EXPECT_EQ(state->Title("[*]"), "Untitled[*] - ZU10-Zez 2.0");

  w().txtBtyMsg.setText("Battery low");
  ASSERT_TRUE(w().Modified());
  EXPECT_EQ(state->Title(), "Untitled* - ZU10-Zez 2.0");
  EXPECT_EQ(changes, 1);

  TempDir dir;
  dialogs.files.push_back(dir.Path("site.VI10"));
  state->Click(w().MenuFileSaveAs);
  EXPECT_EQ(state->Title(), "site.VI10 - ZU10-Zez 2.0");
  EXPECT_EQ(state->Status(), "Saved to " + ShownPath(dir.Path("site.VI10")));
  EXPECT_GE(changes, 3);  // the file's name, and the marker gone
  state->Click(w().MenuFileNew);
  EXPECT_EQ(state->Title(), "Untitled - ZU10-Zez 2.0");
  EXPECT_EQ(state->Status(), "");
}

TEST_F(WindowStateTest, StatusTextSaysWhatJustHappened) {
  using Command = frmMain::Command;
  w().LastPath = "/configs/";
  w().LastFileName = "site.VI10";
  w().LastReportPath = "/configs/site.txt";
  const CommandOutcome done = CommandOutcome::Done();
  const CommandOutcome cut = CommandOutcome::Failed(FailureKind::RepeatTimesCut, "cut");
  const CommandOutcome failed = CommandOutcome::Failed(FailureKind::TimeOut, "time-out");
  struct Case {
    Command command;
    int index;
    CommandOutcome outcome;
    std::optional<std::string> status;
  };
  const std::vector<Case> cases = {
      {Command::Connect, -1, done, "Disconnected from the unit"},
      {Command::Read, -1, done, "Configuration read from the unit"},
      {Command::Write, -1, done, "Configuration written to the unit"},
      {Command::Verify, -1, done, "Configuration verified: the unit holds these settings"},
      {Command::Tune, 0, done, "Normal operation; the unit was let go"},
      {Command::Tune, 1, done, "Test modulation on: Preamble 512"},
      {Command::New, -1, done, ""},
      {Command::Open, -1, done, "Opened " + ShownPath("/configs/site.VI10")},
      {Command::Save, -1, done, "Saved to " + ShownPath("/configs/site.VI10")},
      {Command::SaveAs, -1, cut, "Saved to " + ShownPath("/configs/site.VI10")},
      {Command::Report, -1, done, "Report written to " + ShownPath("/configs/site.txt")},
      {Command::ConnectionLost, -1, done, "Connection lost: the unit no longer answers"},
      {Command::Write, -1, cut, ""},
      {Command::Read, -1, failed, ""},
      {Command::Open, -1, CommandOutcome::Cancelled(), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusText(w(), c.command, c.index, c.outcome), c.status)
        << static_cast<int>(c.command) << " " << c.index;
  // A write of settings that no file holds says so.
  const std::string message = w().txtBtyMsg.text();
  w().txtBtyMsg.setText("changed");
  ASSERT_TRUE(w().Modified());
  EXPECT_EQ(StatusText(w(), Command::Write, -1, done),
            "Configuration written to the unit; the changes are not saved in a file");
  w().txtBtyMsg.setText(message);

  // The form's commands report through the state; a cancelled one leaves it.
  w().Finished(Command::Read, done);
  EXPECT_EQ(state->Status(), "Configuration read from the unit");
  w().Finished(Command::Open, CommandOutcome::Cancelled());
  EXPECT_EQ(state->Status(), "Configuration read from the unit");
  w().UnitConnected = true;
  w().Finished(Command::Connect, done);
  EXPECT_EQ(state->Status(), "Connected to the unit");
}

// ---- Text fields

TEST(FieldKeyCodeTest, KeysGiveTheirCodes) {
  using Key = KeyStroke::Key;
  struct Case {
    KeyStroke key;
    int code;
  };
  const std::vector<Case> cases = {
      {{Key::Backspace, 0, false, false, 8}, 8},
      {{Key::Backspace, 0, true, false, 0}, 8},
      {{Key::Enter, 0, false, false, '\r'}, 13},
      {{Key::Escape, 0, false, false, 27}, 27},
      {{Key::Letter, 2, true, false, 3}, 3},       // Ctrl+C
      {{Key::Letter, 25, true, false, 26}, 26},    // Ctrl+Z
      {{Key::Other, 0, true, false, 0}, -1},       // Ctrl+1
      {{Key::Letter, 16, false, true, 'q'}, 'q'},  // Alt+Q types its letter
      {{Key::Letter, 16, true, true, 'q'}, 'q'},   // Ctrl+Alt (AltGr) types too
      {{Key::Letter, 0, false, false, 'a'}, 'a'},
      {{Key::Other, 0, false, false, '7'}, '7'},
      {{Key::Other, 0, false, false, U'\u00e9'}, 0xE9},  // é
      {{Key::Other, 0, false, false, U'\U0001F600'}, 0x1F600},
      {{Key::Other, 0, false, false, 127}, -1},  // Delete
      {{Key::Other, 0, false, false, 0}, -1},    // an arrow
      {{Key::Other, 0, false, false, 9}, -1},    // Tab
  };
  for (const Case& c : cases) EXPECT_EQ(FieldKeyCode(c.key), c.code) << c.code;
}

TEST_F(WindowStateTest, KeyFilterDecidesWhatAKeyDoes) {
  using Kind = KeyAction::Kind;
  FieldInput& input = state->fields();
  struct Case {
    TextBox* field;
    int code;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {&w().txtBtyRIC, '5', Kind::AsTyped},         {&w().txtBtyRIC, 'a', Kind::Drop},
      {&w().txtBtyRIC, 8, Kind::AsTyped},           {&w().txtBtyRIC, -1, Kind::AsTyped},
      {&w().txtTempCal, 'x', Kind::Drop},           {&w().txtTempCal, '3', Kind::AsTyped},
      {&w().txtBtyMsg, 'x', Kind::AsTyped},         {&w().txtFileName, 'x', Kind::AsTyped},
      {&w().txtDebugStatement, 'x', Kind::AsTyped},
  };
  for (const Case& c : cases)
    EXPECT_EQ(input.KeyPress(*c.field, c.code).kind, c.kind) << c.field->name() << " " << c.code;
}

TEST_F(WindowStateTest, OnlyInsertedTextIsFiltered) {
  FieldInput& input = state->fields();
  // A RIC takes the digits of a paste; the text already in it (as read from
  // a unit) is not filtered.
  w().txtBtyRIC.setText("12x");
  EXPECT_EQ(input.Inserted(w().txtBtyRIC, "4a5-6", 3, 0), "456");
  EXPECT_EQ(w().txtBtyRIC.text(), "12x");
  // A message counts the text it joins toward its 80 characters: what it
  // replaces does not count.
  const std::string stored(78, 'm');
  w().txtBtyMsg.setText(stored);
  EXPECT_EQ(input.Inserted(w().txtBtyMsg, "abcd", 78, 0), "ab");
  EXPECT_EQ(input.Inserted(w().txtBtyMsg, "abcd", 78, 2), "abcd");
  EXPECT_EQ(input.Inserted(w().txtBtyMsg, "abcd", 78, 100), "abcd");
  EXPECT_EQ(w().txtBtyMsg.text(), stored);
  // The user's edit goes into the field as it is.
  input.Typed(w().txtBtyMsg, stored + "zz");
  EXPECT_EQ(w().txtBtyMsg.text(), stored + "zz");
}

TEST_F(WindowStateTest, LeaveCheckKeepsTheFocusOnAnInvalidRic) {
  FieldInput& input = state->fields();
  TextBox& ric = w().txtBtyRIC;
  input.FocusIn(ric);
  input.Typed(ric, "2007665");  // in an excluded range

  // Tab, a click or an access key: the check runs, says why, and keeps the focus.
  EXPECT_FALSE(input.Leaving(ric, true));
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  // The focus went another way (a page switched away): the check runs now
  // and the focus must come back.
  EXPECT_TRUE(input.FocusLost(ric, true));
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  // Another window, a popup or the menu bar is no leaving; nor is the
  // window moving its widgets.
  EXPECT_FALSE(input.FocusLost(ric, false));
  {
    const FieldInput::Held held(input);
    EXPECT_FALSE(input.FocusLost(ric, true));
  }
  EXPECT_EQ(dialogs.boxes.size(), 2u);

  // A valid RIC lets the focus go, written with its seven digits; the check
  // that passed is not run again as the focus goes.
  input.Typed(ric, "123");
  EXPECT_TRUE(input.Leaving(ric, true));
  EXPECT_EQ(ric.text(), "0000123");
  ric.setText("2007665");
  EXPECT_FALSE(input.FocusLost(ric, true));
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  // Typing again asks for the check again.
  input.FocusIn(ric);
  input.Typed(ric, "2007666");
  EXPECT_TRUE(input.FocusLost(ric, true));
  EXPECT_EQ(dialogs.boxes.size(), 3u);
  // An access key of a control that takes no focus leaves the focus where it
  // is: the check runs when the focus really goes.
  input.Typed(ric, "77");
  EXPECT_TRUE(input.Leaving(ric, false));
  EXPECT_EQ(ric.text(), "0000077");
  ric.setText("2007667");
  EXPECT_TRUE(input.FocusLost(ric, true));
  EXPECT_EQ(dialogs.boxes.size(), 4u);
}

}  // namespace
}  // namespace zu10::test
