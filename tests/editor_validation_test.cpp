// Key filters, RIC checks, pasted text and the checks before packing.
#include <functional>

#include "EditorFixture.h"

namespace zu10::test {
namespace {

using EditorValidation = EditorFixture;

// This is the end of the refusal text; the dialog shows the typed value followed by it.
const std::string kRICMessage =
    " is not a valid RIC. Valid RICs are in the range 0-2097151, and exclude the ranges "
    "2007664-2007671 and 2045056-2045063.";

TEST_F(EditorValidation, MessageKeyFilter) {
  struct Case {
    bool numeric;
    size_t length;  // characters already in the field
    int key;
    bool accepted;
  };
  // Numeric fields refuse lowercase letters, B and control 1, but take backspace (8). Alpha fields
  // take any character that has a Windows-1252 byte. From 80 characters up, new characters are
  // refused but backspace is still taken, even at 85.
  const std::vector<Case> cases = {
      {true, 0, 'u', false},     {true, 0, 'U', true},     {true, 0, 'A', true},
      {true, 0, 'a', false},     {true, 0, '[', true},     {true, 0, ']', true},
      {true, 0, '-', true},      {true, 0, ' ', true},     {true, 0, '0', true},
      {true, 0, '9', true},      {true, 0, 'B', false},    {true, 0, 1, false},
      {true, 0, 8, true},        {false, 0, 'u', true},    {false, 0, 'B', true},
      {false, 0, 1, true},       {false, 0, 0x20AC, true},  // the euro sign has a byte
      {false, 0, 0x4E2D, false},                            // no Windows-1252 byte
      {false, 79, 'x', true},    {false, 80, 'x', false},  {true, 80, '1', false},
      {false, 80, 8, true},      {false, 85, 8, true},
  };
  struct Field {
    TextBox& msg;
    ListBox& type;
  };
  for (Field f : {Field{w().txtNOMsg[0], w().lstNOType[0]},
                  Field{w().txtNCMsg[9], w().lstNCType[9]}, Field{w().txtBtyMsg, w().lstBtyType},
                  Field{w().txtRstMsg, w().lstRstType}, Field{w().txtSrvMsg, w().lstSrvType}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(f.msg.name() + " key " + std::to_string(c.key) + " length " +
                   std::to_string(c.length));
      // The type is set before the text, so the numeric type's cleaning finds nothing to remove
      // from the run of 1s. KeyPress sets the key to 0 when it refuses it.
      f.type.setListIndex(c.numeric ? 1 : 0);
      f.msg.setText(std::string(c.length, '1'));
      int key = c.key;
      w().KeyPress(f.msg, key);
      EXPECT_EQ(key, c.accepted ? c.key : 0);
    }
  }
}

TEST_F(EditorValidation, MessageFilterFollowsItsOwnZonesType) {
  // Only zone 5's NC message is numeric, so zone 4's NC filter and zone 5's NO filter still take
  // 'u'.
  w().lstNCType[4].setListIndex(1);
  int key = 'u';
  w().txtNCMsg_KeyPress(4, key);
  EXPECT_EQ(key, 0);
  key = 'u';
  w().txtNCMsg_KeyPress(3, key);
  EXPECT_EQ(key, 'u');
  key = 'u';
  w().txtNOMsg_KeyPress(4, key);
  EXPECT_EQ(key, 'u');
}

TEST_F(EditorValidation, LengthCountsCharactersNotBytes) {
  std::string text;
  // 79 two-byte characters make 158 bytes but only 79 characters, which is below 80, so 'x' is
  // taken.
  for (int i = 0; i < 79; ++i) text += "\xC3\xA9";  // é
  w().txtRstMsg.setText(text);
  int key = 'x';
  w().txtRstMsg_KeyPress(key);
  EXPECT_EQ(key, 'x');
}

TEST_F(EditorValidation, DigitFilterOnRICAndCalibrationFields) {
  std::vector<TextBox*> fields = {&w().txtBtyRIC,  &w().txtRstRIC,   &w().txtSrvRIC,
                                  &w().txtTempCal, &w().txtNORIC[2], &w().txtNCRIC[7]};
  for (TextBox* f : fields) {
    // Thirty nines are too many for any RIC or calibration value, yet digits and backspace are
    // still taken.
    f->setText(std::string(30, '9'));  // no length limit while typing
    for (int key : std::vector<int>{'0', '5', '9', 8}) {
      int k = key;
      w().KeyPress(*f, k);
      EXPECT_EQ(k, key) << f->name();
    }
    for (int key : std::vector<int>{'a', 'A', ' ', '-', '+', '.', 0x4E2D}) {
      int k = key;
      w().KeyPress(*f, k);
      EXPECT_EQ(k, 0) << f->name() << " " << key;
    }
  }
}

// txtFileName has no key filter, and Validate never cancels it.
TEST_F(EditorValidation, UnguardedFieldTakesEveryKey) {
  int key = 'z';
  w().KeyPress(w().txtFileName, key);
  EXPECT_EQ(key, 'z');
  bool cancel = true;
  w().Validate(w().txtFileName, cancel);
  EXPECT_FALSE(cancel);
}

TEST_F(EditorValidation, RICCheckOnLeavingTheField) {
  struct Case {
    std::string typed, shown;
    bool refused;
  };
  // Shorter values are padded with zeros to seven digits, and an empty field becomes 0000000. A
  // longer value made only by leading zeros is cut to seven digits, while refused values stay as
  // typed. Each excluded band is refused at both ends and accepted one past either end.
  const std::vector<Case> cases = {
      {"", "0000000", false},
      {"0", "0000000", false},
      {"123", "0000123", false},
      {"2097151", "2097151", false},
      {"2097152", "2097152", true},
      {"2007663", "2007663", false},
      {"2007664", "2007664", true},
      {"2007671", "2007671", true},
      {"2007672", "2007672", false},
      {"2045055", "2045055", false},
      {"2045056", "2045056", true},
      {"2045063", "2045063", true},
      {"2045064", "2045064", false},
      {"99999999999", "99999999999", true},
      {"00000000042", "0000042", false},
  };
  std::vector<TextBox*> fields = {&w().txtNORIC[0], &w().txtNCRIC[9], &w().txtBtyRIC,
                                  &w().txtRstRIC, &w().txtSrvRIC};
  for (TextBox* f : fields) {
    for (const Case& c : cases) {
      SCOPED_TRACE(f->name() + " " + c.typed);
      dialogs.boxes.clear();
      f->setText(c.typed);
      // cancel starts as the opposite of the expected result, so each check sees that Validate
      // really set it.
      bool cancel = !c.refused;
      w().Validate(*f, cancel);
      EXPECT_EQ(cancel, c.refused);
      EXPECT_EQ(f->text(), c.shown);
      if (c.refused) {
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, c.typed + kRICMessage);
        EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::OK);
        EXPECT_EQ(dialogs.boxes[0].icon, Icon::None);
        EXPECT_EQ(dialogs.boxes[0].title, "ZU10-Zez");
      } else {
        EXPECT_TRUE(dialogs.boxes.empty());
      }
    }
  }
}

TEST_F(EditorValidation, NamedRICHandlersCheckTheirOwnField) {
  w().txtNCRIC[6].setText("5");
  w().txtNORIC[6].setText("2097152");
  bool cancel = true;
  w().txtNCRIC_Validate(6, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(w().txtNCRIC[6].text(), "0000005");
  // cancel is still false from the NC call, so true here must come from the NO handler refusing
  // 2097152.
  w().txtNORIC_Validate(6, cancel);
  EXPECT_TRUE(cancel);
}

TEST_F(EditorValidation, CalibrationFieldNeverStaysEmpty) {
  // An empty calibration field becomes 0 instead of being refused.
  for (auto [typed, shown] : {std::pair{"", "0"}, {"123", "123"}}) {
    w().txtTempCal.setText(typed);
    bool cancel = true;
    w().txtTempCal_Validate(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(w().txtTempCal.text(), shown);
  }
}

// Exactly sixteen bytes pass: the space, the minus sign, the digits, A, U and the two brackets,
// with no lowercase letters.
TEST_F(EditorValidation, ValidNumericCharacters) {
  std::string accepted;
  for (int c = 0; c < 256; ++c)
    if (w().ValidNumeric(c)) accepted += static_cast<char>(c);
  EXPECT_EQ(accepted, " -0123456789AU[]");
}

TEST_F(EditorValidation, PastedText) {
  struct Case {
    TextBox* field;
    bool numeric;
    std::string proposed, accepted;
  };
  const std::string chinese = "\xE4\xB8\xAD";
  const std::string euro = "\xE2\x82\xAC";
  // A pasted message loses the characters that have no Windows-1252 byte, or the ones outside the
  // numeric set, and is then cut to 80 characters. Digit fields keep only digits, so "12 34-5x"
  // becomes "12345". The file name only loses the character with no byte and keeps all 92 of the
  // others.
  const std::vector<Case> cases = {
      {&w().txtNOMsg[0], false, std::string(100, 'x'), std::string(80, 'x')},
      {&w().txtNOMsg[0], false, "Zone" + chinese + "1", "Zone1"},
      {&w().txtNOMsg[0], false, euro + "5", euro + "5"},
      {&w().txtNOMsg[0], true, "Zone 1 au [A-U]", " 1  [A-U]"},
      {&w().txtSrvMsg, true, std::string(90, '7'), std::string(80, '7')},
      {&w().txtNCRIC[3], false, "12 34-5x", "12345"},
      {&w().txtBtyRIC, false, "abc", ""},
      {&w().txtTempCal, false, "2a0", "20"},
      {&w().txtFileName, false, "a" + chinese + "b" + std::string(90, 'c'),
       "ab" + std::string(90, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->name() + " <- " + c.proposed);
    if (c.field == &w().txtNOMsg[0]) w().lstNOType[0].setListIndex(c.numeric ? 1 : 0);
    if (c.field == &w().txtSrvMsg) w().lstSrvType.setListIndex(c.numeric ? 1 : 0);
    EXPECT_EQ(w().AcceptUserText(*c.field, c.proposed), c.accepted);
  }
  w().txtRstMsg.setText("before");
  // Text that is not valid UTF-8 leaves the field's current text in place.
  EXPECT_EQ(w().AcceptUserText(w().txtRstMsg, "bad \xFF utf-8"), "before");
}

// Save packs every RIC that fits seven digits, hidden or not; Write refuses an
// invalid RIC only where the unit sends the call; Verify compares without the
// range check. A refusal names the field and brings it into view.
TEST_F(EditorValidation, RICCheckBeforePackingFollowsTheCommand) {
  using P = frmMain::PackFor;
  struct Case {
    const char* name;
    std::function<void(frmMain&)> set;
    P purpose;
    const char* refused;  // the field named, or null when packed
    int tab, zoneTab;
  };
  // Save refuses only a RIC that does not fit seven digits, so 2097152 passes but 12345678 fails.
  // A value with a minus sign is refused even for Verify and on a zone whose page is off. The
  // reset call has no enable box, so its RIC is always checked for Write.
  const Case cases[] = {
      {"hidden out of range, save",
       [](frmMain& f) { f.chkNCPage[4].setValue(0), f.txtNCRIC[4].setText("9999999"); }, P::Save,
       nullptr, 0, 0},
      {"hidden out of range, write",
       [](frmMain& f) { f.chkNCPage[4].setValue(0), f.txtNCRIC[4].setText("9999999"); }, P::Write,
       nullptr, 0, 0},
      {"paged out of range, write", [](frmMain& f) { f.txtNCRIC[4].setText("2097152"); }, P::Write,
       "zone 5 NC RIC", kTabInputs, 4},
      {"paged reserved, write", [](frmMain& f) { f.txtNORIC[1].setText("2045060"); }, P::Write,
       "zone 2 NO RIC", kTabInputs, 1},
      {"paged out of range, verify", [](frmMain& f) { f.txtNCRIC[4].setText("2097152"); },
       P::Verify, nullptr, 0, 0},
      {"paged out of range, save", [](frmMain& f) { f.txtNCRIC[4].setText("2097152"); }, P::Save,
       nullptr, 0, 0},
      {"battery off, write",
       [](frmMain& f) { f.chkBtyEnable.setValue(0), f.txtBtyRIC.setText("3000000"); }, P::Write,
       nullptr, 0, 0},
      {"battery on, write", [](frmMain& f) { f.txtBtyRIC.setText("3000000"); }, P::Write,
       "Battery RIC", kTabBattery, -1},
      {"reset always on, write", [](frmMain& f) { f.txtRstRIC.setText("3000000"); }, P::Write,
       "Reset RIC", kTabEng, -1},
      {"eight digits, save", [](frmMain& f) { f.txtSrvRIC.setText("12345678"); }, P::Save,
       "In-service RIC", kTabEng, -1},
      {"minus sign, verify",
       [](frmMain& f) { f.chkNOPage[9].setValue(0), f.txtNORIC[9].setText("-000001"); }, P::Verify,
       "zone 10 NO RIC", kTabInputs, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a cleared form on the first tabs, with zone 1's NO RIC set to 12 so
    // the checks show whether packing padded the fields.
    w().ClearForm();
    w().SSTab1.setTab(0);
    w().SSTab2.setTab(0);
    w().txtNORIC[0].setText("12");
    Control* focused = nullptr;
    // FocusField is replaced so the test can record which control a refusal focuses.
    w().FocusField = [&](Control& field) { focused = &field; };
    c.set(w());
    // Filling the image with 0x5A shows whether a refusal left it unpacked.
    w().EEpromImage.fill(0x5A);
    dialogs.boxes.clear();
    const bool packed = w().PackForCommand(c.purpose);
    EXPECT_EQ(packed, c.refused == nullptr);
    if (c.refused) {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      // rfind with a start of 0 checks that the message begins with the field's name.
      EXPECT_EQ(dialogs.boxes[0].text.rfind(c.refused, 0), 0u) << dialogs.boxes[0].text;
      const char* nothing = c.purpose == P::Save    ? "Nothing was saved."
                            : c.purpose == P::Write ? "Nothing was sent to the unit."
                                                    : "Nothing was compared with the unit.";
      EXPECT_NE(dialogs.boxes[0].text.find(nothing), std::string::npos);
      EXPECT_EQ(w().SSTab1.tab(), c.tab);
      if (c.zoneTab >= 0) {
        EXPECT_EQ(w().SSTab2.tab(), c.zoneTab);
      }
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->name().substr(0, 3), "txt");
      EXPECT_EQ(w().EEpromImage[0], 0x5A);  // nothing packed
      EXPECT_EQ(w().txtNORIC[0].text(), "12");
    } else {
      EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
      EXPECT_EQ(w().txtNORIC[0].text(), "0000012");  // shown as packed
    }
  }
}

// What a paste or drop adds to a field: only the inserted text is filtered,
// and a message takes only what fits beside the text it joins.
TEST_F(EditorValidation, InsertedText) {
  struct Case {
    TextBox* field;
    bool numeric;
    std::string inserted;
    size_t around;
    std::string accepted;
  };
  // With 78 characters already there only two of the six fit, and at 80 none fit. The numeric
  // filter drops b, a and the space's neighbours outside the set first, so "b1 a-U2" becomes "1
  // -U2", five characters beside 75. A digit field ignores the length around it, and invalid UTF-8
  // gives nothing.
  const std::vector<Case> cases = {
      {&w().txtNOMsg[0], false, "abcdef", 78, "ab"},
      {&w().txtNOMsg[0], false, "abcdef", 80, ""},
      {&w().txtNOMsg[0], true, "b1 a-U2", 75, "1 -U2"},
      {&w().txtRstMsg, false, std::string(90, 'r'), 0, std::string(80, 'r')},
      {&w().txtNCRIC[3], false, "12 34x5", 20, "12345"},
      {&w().txtSrvMsg, false, "bad \xFF utf-8", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->name() + " <- " + c.inserted);
    if (c.field == &w().txtNOMsg[0]) w().lstNOType[0].setListIndex(c.numeric ? 1 : 0);
    EXPECT_EQ(w().AcceptInsertedText(*c.field, c.inserted, c.around), c.accepted);
  }
}

TEST_F(EditorValidation, PackingWarnsOnceAboutCutRepeatTimes) {
  // The default form packs with no warning and writes non-zero bytes into the image.
  ASSERT_TRUE(w().PackForCommand(frmMain::PackFor::Save));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_NE(w().EEpromImage, EEprom{});
  w().lstDupCnt.setListIndex(4);
  w().lstDupRepTime.setListIndex(1);
  w().lstBtyRepTime.setListIndex(0);  // 5 seconds, below four duplicates 2 s apart
  w().lstNCRepTime[2].setListIndex(0);
  ASSERT_TRUE(w().PackForCommand(frmMain::PackFor::Save));
  // Both shortened lists, the battery repeat time and zone 3's NC repeat time, are recorded in
  // CutRepeatTimes and named in one exclamation dialog.
  ASSERT_EQ(w().CutRepeatTimes.size(), 2u);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Exclamation);
  for (const std::string& name : w().CutRepeatTimes)
    EXPECT_NE(dialogs.boxes[0].text.find(name), std::string::npos) << name;
}

TEST_F(EditorValidation, FailedPackRefusesTheCommand) {
  // A code too large for its byte: the pack stops and reports, and the command
  // must not go on with the half-built image.
  w().lstBtyChkTime.addItem("too long", 100000);
  w().lstBtyChkTime.setListIndex(w().lstBtyChkTime.count() - 1);
  // PackForCommand returns false and one critical dialog appears, and the reporter names
  // PackEEprom as the procedure that failed.
  EXPECT_FALSE(w().PackForCommand(frmMain::PackFor::Save));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
  ASSERT_FALSE(Reporter().reports().empty());
  EXPECT_EQ(Reporter().reports().back().procedure, "PackEEprom");
}

}  // namespace
}  // namespace zu10::test
