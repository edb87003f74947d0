// The unit-wide calls: enable boxes and numeric message cleaning.
#include "EditorFixture.h"

namespace zu10::test {
namespace {

using EditorUnitCalls = EditorFixture;

// For the battery and in-service groups, clearing the enable box hides that call's fields and its
// repeat time. The box itself, the battery conditions and the reset call stay visible. Setting the
// box again shows the fields, and the message text is still the same.
TEST_F(EditorUnitCalls, EnableBoxesShowAndHideTheirCallOnly) {
  struct Group {
    CheckBox& enable;
    CallRef call;
    Control& repLabel;
    ListBox& repTime;
  };
  for (Group g : {Group{w().chkBtyEnable, w().BtyCall(), w().lblBtyRepTime, w().lstBtyRepTime},
                  Group{w().chkInSrvEnable, w().SrvCall(), w().lblSrvRepTime, w().lstSrvRepTime}}) {
    SCOPED_TRACE(g.enable.name());
    std::vector<Control*> call = {&g.call.RIC, &g.call.Func, &g.call.Type, &g.call.Baud,
                                  &g.call.Msg, &g.repLabel,  &g.repTime};
    g.call.Msg.setText("kept");
    g.enable.setValue(0);
    for (Control* c : call) EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_TRUE(g.enable.visible());
    for (Control* c : std::initializer_list<Control*>{&w().frmBtyConditions, &w().lstBtyLvl,
                                                      &w().txtRstRIC, &w().txtRstMsg})
      EXPECT_TRUE(c->visible()) << c->name();
    g.enable.setValue(1);
    for (Control* c : call) EXPECT_TRUE(c->visible()) << c->name();
    EXPECT_EQ(g.call.Msg.text(), "kept");
  }
}

// Choosing the numeric type (row 1) removes every character outside the numeric set, and going
// back to row 0 does not restore it. For example, "call 4 at 9pm" keeps only its spaces and
// digits, giving " 4  9". "Warning: Low Battery" keeps only its two spaces, because lowercase a
// does not count.
TEST_F(EditorUnitCalls, NumericTypeCleansTheMessage) {
  struct Case {
    std::string message, cleaned;
  };
  const std::vector<Case> cases = {
      {"Warning: Low Battery", "  "},
      {"0123456789AU -[]", "0123456789AU -[]"},
      {"call 4 at 9pm", " 4  9"},
      {"", ""},
  };
  for (CallRef call : {w().BtyCall(), w().RstCall(), w().SrvCall()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(call.Msg.name() + " " + c.message);
      call.Type.setListIndex(0);
      call.Msg.setText(c.message);
      call.Type.setListIndex(1);
      EXPECT_EQ(call.Msg.text(), c.cleaned);
      call.Type.setListIndex(0);
      EXPECT_EQ(call.Msg.text(), c.cleaned);
    }
  }
}

}  // namespace
}  // namespace zu10::test
