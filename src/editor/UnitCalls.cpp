// The unit-wide pager calls (battery low, reset, in service): the enable boxes
// show or hide their call, and a numeric pager type cleans the message.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
// The three unit-wide calls share two handlers, picked by the Call value below. An enable click
// shows or hides its call's fields and repeat-time controls by the box's value; a type click whose
// selected item data is 'N' cuts the message to what NumericOnly keeps and, if ReactionNote is
// set, tells the user.
constexpr const char* kModule = "frmMain";
enum Call { kBty = 0, kRst = 1, kSrv = 2 };
}  // namespace

// Any call but kBty is handled as the in-service one; the reset call has no enable box here.
void frmMain::CallEnableClick(int call) {
  const bool bty = call == kBty;
  Handler(kModule, bty ? "chkBtyEnable_Click" : "chkInSrvEnable_Click").Step([&] {
    CallRef c = bty ? BtyCall() : SrvCall();
    const bool shown = (bty ? chkBtyEnable : chkInSrvEnable).value() != 0;
    for (Control* ctl : std::initializer_list<Control*>{&c.RIC, &c.Func, &c.Type, &c.Baud, &c.Msg,
                                                        bty ? &lblBtyRepTime : &lblSrvRepTime,
                                                        bty ? &lstBtyRepTime : &lstSrvRepTime})
      ctl->setVisible(shown);
  });
}

void frmMain::CallTypeClick(int call) {
  // Indexed by call, as kMessages is, so call must be 0, 1 or 2.
  static const char* const kNames[3] = {"lstBtyType_click", "lstRstType_click", "lstSrvType_click"};
  Handler(kModule, kNames[call]).Step([&] {
    CallRef c = call == kBty ? BtyCall() : call == kRst ? RstCall() : SrvCall();
    if (c.Type.itemData() != 'N') return;
    static const char* const kMessages[3] = {"Battery message", "Reset message",
                                             "In-service message"};
    KeepNumericOnly(c.Msg, kMessages[call]);
  });
}

void frmMain::KeepNumericOnly(TextBox& msg, const std::string& name) {
  const std::string kept = NumericOnly(msg.text());
  // Text that was already numeric is left alone, so no note appears.
  if (kept == msg.text()) return;
  msg.setText(kept);
  if (ReactionNote)
    ReactionNote("Characters that a numeric pager cannot show were removed from the " + name);
}

void frmMain::chkBtyEnable_Click() {
  CallEnableClick(kBty);
}
void frmMain::chkInSrvEnable_Click() {
  CallEnableClick(kSrv);
}
void frmMain::lstBtyType_Click() {
  CallTypeClick(kBty);
}
void frmMain::lstRstType_Click() {
  CallTypeClick(kRst);
}
void frmMain::lstSrvType_Click() {
  CallTypeClick(kSrv);
}

}  // namespace zu10
