// The same keys give the same result through the Qt window and directly
// through the window's core without a view: the Qt field only translates
// the keys and does what the core says.
#include <QApplication>
#include <QLineEdit>

#include "WindowFixture.h"
#include "editor/WindowState.h"
#include "link/LinkTable.h"

namespace zu10::test {
namespace {

constexpr int kNumeric = 1;  // row of the pager-type list

// A window model without a view, driven as a view drives it: each key goes
// to the core, and the field's text changes as the core says.
class CoreOnly {
 public:
  CoreOnly() : form({dialogs, settings, clock, MakeDevice(NoUnitLinkSetting())}) {
    form.Form_Load();
    state = std::make_unique<WindowState>(form);
  }
  // The window's error reporter stays with the shown window's form.
  ~CoreOnly() { state.reset(); }
  // Keys typed at the end of the field's text ("\b" for Backspace).
  void Type(TextBox& field, const std::string& keys) {
    state->fields().FocusIn(field);
    for (const char typed : keys) {
      KeyStroke stroke;
      if (typed == '\b') stroke.key = KeyStroke::Key::Backspace;
      stroke.typed = static_cast<char32_t>(typed);
      const int code = FieldKeyCode(stroke);
      std::string text = field.text();
      const KeyAction action = state->fields().KeyPress(field, code);
      switch (action.kind) {
        case KeyAction::Kind::AsTyped:
          if (code == 8) {
            if (!text.empty()) text.pop_back();
          } else if (code >= 32) {
            text.push_back(typed);
          }
          break;
        case KeyAction::Kind::Backspace:
          if (!text.empty()) text.pop_back();
          break;
        case KeyAction::Kind::Insert:
          text.push_back(static_cast<char>(action.insert));
          break;
        case KeyAction::Kind::Drop:
          break;
      }
      if (text != field.text()) state->fields().Typed(field, text);
    }
  }

  struct Settings : MemorySettings {
    Settings() { SaveSetting(kTitle, "Settings", "LogFile", ""); }
  };
  ScriptedDialogs dialogs;
  Settings settings;
  FixedClock clock;
  frmMain form;
  std::unique_ptr<WindowState> state;
};

using SameInput = WindowFixture;

TEST_F(SameInput, KeysGiveTheSameFieldsInTheWindowAndTheCore) {
  CoreOnly core;
  for (frmMain* form : {&f(), &core.form}) {
    form->chkNOPage[0].setValue(1);
    form->lstNOType[0].setListIndex(kNumeric);
  }
  ShowPage("SSTab1", kTabInputs);
  struct Case {
    const char* field;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"txtNORIC", "1a2\b\b34x5"},
      {"txtNOMsg", "12 ab-3\b9*u"},
      {"txtNORIC", "2007665"},
  };
  for (const Case& c : cases) {
    auto* edit = widget<QLineEdit>(c.field, 0);
    edit->setFocus();
    edit->selectAll();
    edit->del();
    auto& coreField = dynamic_cast<TextBox&>(*core.form.FindControl(c.field, 0));
    core.state->fields().Typed(coreField, "");
    for (const char typed : c.keys) {
      if (typed == '\b')
        QTest::keyClick(edit, Qt::Key_Backspace);
      else
        QTest::keyClick(edit, typed);
    }
    core.Type(coreField, c.keys);
    EXPECT_EQ(edit->text().toStdString(), coreField.text()) << c.field << " " << c.keys;
    EXPECT_EQ(dynamic_cast<TextBox&>(*f().FindControl(c.field, 0)).text(), coreField.text());
  }
  // Leaving the invalid RIC: both keep the field and say why, once.
  auto* ric = widget<QLineEdit>("txtNORIC", 0);
  QTest::keyClick(ric, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ric);
  EXPECT_FALSE(core.state->fields().Leaving(
      dynamic_cast<TextBox&>(*core.form.FindControl("txtNORIC", 0)), true));
  ASSERT_EQ(dialogs().boxes.size(), 1u);
  ASSERT_EQ(core.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs().boxes.front().text, core.dialogs.boxes.front().text);
}

}  // namespace
}  // namespace zu10::test
