// The zone pages: the page shape of each zone mode, and the handlers that keep
// a trigger's paging, repeat and sounder controls tidy. Every NO / NC twin is
// written once over Settings::Trigger / frmMain::Page; the named handlers are
// thin wrappers that give the error reporter each procedure's own name.
#include <initializer_list>

#include "codec/Tables.h"
#include "codec/ZoneModes.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";

enum class Delay { Hidden, Exit, Entry };

// How a zone's page looks in one mode. A frame with a caption is shown, one
// without is hidden.
struct ModePage {
  const char* group;  // ends the header "IN<n> - <group>"
  Delay delay;
  bool copy;  // the "Copy details from top to bottom" button
  const char* noCaption;
  const char* ncCaption;
  bool sounder;  // sounder group and option boxes of both triggers
};

// Indexed by mode code.
constexpr ModePage kModePages[13] = {
    {"Normal Zone", Delay::Hidden, true, "Normally Open (Triggered by Close)",
     "Normally Closed (Triggered by Open)", true},
    {"BA Armed/Disarm", Delay::Exit, true, "BA Armed by Close", "BA Disarmed by Open", false},
    {"BA Armed/Disarm", Delay::Exit, true, "BA Disarmed by Close", "BA Armed by Open", false},
    {"BA Entry Zone", Delay::Entry, false, "BA Entry Zone (Triggered by Close)", nullptr, false},
    {"BA Entry Zone", Delay::Entry, false, nullptr, "BA Entry Zone (Triggered by Open)", false},
    {"BA Transit Zone", Delay::Hidden, false, "BA Transit Zone (Triggered by Close)", nullptr,
     false},
    {"BA Transit Zone", Delay::Hidden, false, nullptr, "BA Transit Zone (Triggered by Open)",
     false},
    {"BA Zone", Delay::Hidden, false, "BA Zone (Triggered by Close)", nullptr, false},
    {"BA Zone", Delay::Hidden, false, nullptr, "BA Zone (Triggered by Open)", false},
    {"Tamper Input", Delay::Hidden, false, "Tamper Input (Triggered by Close)", nullptr, false},
    {"Tamper Input", Delay::Hidden, false, nullptr, "Tamper Input (Triggered by Open)", false},
    {"General Reset", Delay::Hidden, false, "Reset (Triggered by Close)", nullptr, false},
    {"General Reset", Delay::Hidden, false, nullptr, "Reset (Triggered by Open)", false},
};

void SetVisible(std::initializer_list<Control*> controls, bool visible) {
  for (Control* c : controls) c->setVisible(visible);
}

const char* Name(int nc, const char* no, const char* ncName) {
  return nc ? ncName : no;
}

}  // namespace

void frmMain::lstMode_Click(int k) {
  Handler h(kModule, "lstMode_Change");
  const auto i = static_cast<size_t>(k);
  ZonePage& z = zone.at(i);
  std::string header = "IN" + std::to_string(k + 1) + " - ";
  const ModePage* mode = nullptr;
  bool ok = h.Step([&] {
    const int32_t code = lstMode[i].itemData();
    if (code < 0 || code > 12)
      throw ZuError(kErrRange, "Unknown zone mode " + std::to_string(code));
    mode = &kModePages[code];
    header += mode->group;
  }) && h.Step([&] {
    const bool delay = mode->delay != Delay::Hidden;
    if (delay) z.lblDlyTime.setCaption(mode->delay == Delay::Exit ? "Exit Delay" : "Entry Delay");
    z.lblDlyTime.setVisible(delay);
    lstDlyTime[i].setVisible(delay);
  }) && h.Step([&] {
    z.frmNO.setVisible(mode->noCaption != nullptr);
    z.frmNC.setVisible(mode->ncCaption != nullptr);
    z.cmdCpyNO2NC.setVisible(mode->copy);
    if (mode->noCaption) z.frmNO.setCaption(mode->noCaption);
    if (mode->ncCaption) z.frmNC.setCaption(mode->ncCaption);
  }) && h.Step([&] {
    if (mode->sounder) {
      ShowSounderNO(k);
      ShowSounderNC(k);
    } else {
      HideSounder(k);
    }
  }) && h.Step([&] { z.lblContact.setCaption(header); });
  if (ok) h.Step([&] { ZoneModeReaction(*this, k); });
}

void frmMain::PageClick(int nc, int k) {
  Handler h(kModule, Name(nc, "chkNOPage_Click", "chkNCPage_Click"));
  TriggerRef t = Trigger(nc, k);
  TriggerPage& g = Page(nc, k);
  if (t.Page.value() == 0) {
    h.Step([&] {
      SetVisible({&g.lblDly, &t.Dly, &t.RIC, &t.Func, &t.Type, &t.Baud, &t.Msg, &t.RepCnt,
                  &g.lblRepTime, &t.RepTime},
                 false);
    });
    return;
  }
  if (h.Step([&] {
        SetVisible({&g.lblDly, &t.Dly, &t.RIC, &t.Func, &t.Type, &t.Baud, &t.Msg, &t.RepCnt}, true);
      }))
    h.Step([&] { RepCntClick(nc, k); });
}

// The repeat-time pair is shown for a trigger that pages more than once: its
// paging is ticked and its repeat count is any row but the first. A count
// set from an image while paging is off must not show the pair alone.
void frmMain::RepCntClick(int nc, int k) {
  Handler(kModule, Name(nc, "lstNORepCnt_Click", "lstNCRepCnt_Click")).Step([&] {
    TriggerRef t = Trigger(nc, k);
    SetVisible({&Page(nc, k).lblRepTime, &t.RepTime},
               t.Page.value() == 1 && t.RepCnt.listIndex() > 0);
  });
}

void frmMain::SndrClick(int nc, int k) {
  Handler(kModule, Name(nc, "chkNOSndr_Click", "chkNCSndr_Click")).Step([&] {
    TriggerRef t = Trigger(nc, k);
    TriggerPage& g = Page(nc, k);
    SetVisible({&g.lblSndrDly, &t.SndrDly, &g.lblSndr, &t.SndrTime}, t.Sndr.value() != 0);
  });
}

// A numeric pager cannot show every character: switching to "Num." drops the
// others from the message at once.
void frmMain::TypeClick(int nc, int k) {
  Handler(kModule, Name(nc, "lstNOType_click", "lstNCType_click")).Step([&] {
    TriggerRef t = Trigger(nc, k);
    if (t.Type.itemData() != 'N') return;
    KeepNumericOnly(t.Msg, "zone " + std::to_string(k + 1) + (nc ? " NC message" : " NO message"));
  });
}

void frmMain::SetSounderShown(int nc, int k, bool shown) {
  const char* procedure = shown ? Name(nc, "ShowSounderNO", "ShowSounderNC")
                                : Name(nc, "HideSounderNO", "HideSounderNC");
  Guard(kModule, procedure, [&] {
    TriggerRef t = Trigger(nc, k);
    SetVisible({&Page(nc, k).frmSndr, &t.Complete, &t.FirstOnly}, shown);
  });
}

void frmMain::chkNOPage_Click(int k) {
  PageClick(0, k);
}
void frmMain::chkNCPage_Click(int k) {
  PageClick(1, k);
}
void frmMain::lstNORepCnt_Click(int k) {
  RepCntClick(0, k);
}
void frmMain::lstNCRepCnt_Click(int k) {
  RepCntClick(1, k);
}
void frmMain::chkNOSndr_Click(int k) {
  SndrClick(0, k);
}
void frmMain::chkNCSndr_Click(int k) {
  SndrClick(1, k);
}
void frmMain::lstNOType_Click(int k) {
  TypeClick(0, k);
}
void frmMain::lstNCType_Click(int k) {
  TypeClick(1, k);
}
void frmMain::ShowSounderNO(int k) {
  SetSounderShown(0, k, true);
}
void frmMain::ShowSounderNC(int k) {
  SetSounderShown(1, k, true);
}
void frmMain::HideSounderNO(int k) {
  SetSounderShown(0, k, false);
}
void frmMain::HideSounderNC(int k) {
  SetSounderShown(1, k, false);
}

void frmMain::HideSounder(int k) {
  Guard(kModule, "HideSounder", [&] {
    HideSounderNC(k);
    HideSounderNO(k);
  });
}

// Copies zone k's NO trigger onto its NC trigger. The type goes before the
// message, so that the NC message ends as an exact copy of the NO message.
void frmMain::cmdCpyNO2NC_Click(int k) {
  Handler h(kModule, "cmdCpyNO2NC_Click");
  TriggerRef no = NO(k), nc = NC(k);
  bool ok = h.Step([&] {
    nc.FirstOnly.setValue(no.FirstOnly.value());
    nc.Complete.setValue(no.Complete.value());
    nc.Filter.setListIndex(no.Filter.listIndex());
    nc.Dly.setListIndex(no.Dly.listIndex());
  }) && h.Step([&] { SelectAndRun(nc.Type, no.Type.listIndex()); }) &&
            h.Step([&] {
              nc.Baud.setListIndex(no.Baud.listIndex());
              nc.RIC.setText(no.RIC.text());
              nc.Func.setListIndex(no.Func.listIndex());
              nc.Msg.setText(no.Msg.text());
              nc.RepTime.setListIndex(no.RepTime.listIndex());
            }) &&
            h.Step([&] { SelectAndRun(nc.RepCnt, no.RepCnt.listIndex()); }) &&
            h.Step([&] { CheckAndRun(nc.Page, no.Page.value()); }) &&
            h.Step([&] { CheckAndRun(nc.Sndr, no.Sndr.value()); }) && h.Step([&] {
              nc.SndrDly.setListIndex(no.SndrDly.listIndex());
              nc.SndrTime.setListIndex(no.SndrTime.listIndex());
            });
  if (ok) {
    bool cancel = false;
    h.Step([&] { txtNCRIC_Validate(k, cancel); });
  }
}

void frmMain::lstDupCnt_Click() {
  Handler(kModule, "lstDupCnt_Click").Step([&] {
    SetVisible({&lblDupRepTime, &lstDupRepTime}, lstDupCnt.listIndex() > 0);
  });
}

}  // namespace zu10
