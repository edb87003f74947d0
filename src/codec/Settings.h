// The configuration settings: one control per setting, named after it.
//
// Zone settings are arrays of ten (zone index 0 to 9) for both models. Every
// NO setting has an NC twin; TriggerRef gives the twins one shape so that the
// code for both triggers is written once.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/Controls.h"

namespace zu10 {

template <class C>
using ZoneArray = std::array<C, 10>;

// The controls of one pager call (a trigger's, or a unit-wide call's).
struct CallRef {
  TextBox& RIC;
  ListBox& Func;
  ListBox& Type;
  ListBox& Baud;
  TextBox& Msg;
};

// The settings of one trigger of one zone (NO or NC).
struct TriggerRef {
  CheckBox& Page;
  TextBox& RIC;
  ListBox& Func;
  ListBox& Type;
  ListBox& Baud;
  TextBox& Msg;
  ListBox& RepTime;
  ListBox& RepCnt;
  ListBox& Dly;
  CheckBox& Sndr;
  ListBox& SndrTime;  // lstNOSndr: the sounder's on-time
  ListBox& SndrDly;
  ListBox& Filter;
  CheckBox& Complete;
  CheckBox& FirstOnly;
  CallRef call() const { return {RIC, Func, Type, Baud, Msg}; }
};

enum class SettingKind { List, ListByPosition, Check, Text };

class Settings;

// One setting of the registry: its name, kind, whether it has ten zone
// elements, and how to reach its control.
struct SettingEntry {
  const char* name;
  SettingKind kind;
  bool zone;
  std::function<Control&(Settings&, int)> get;
};

class Settings {
 public:
  Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  virtual ~Settings() = default;

  // Trigger pages
  ZoneArray<CheckBox> chkNOPage, chkNCPage;
  ZoneArray<TextBox> txtNORIC, txtNCRIC;
  ZoneArray<ListBox> lstNOFunc, lstNCFunc;
  ZoneArray<ListBox> lstNOType, lstNCType;
  ZoneArray<ListBox> lstNOBaud, lstNCBaud;
  ZoneArray<TextBox> txtNOMsg, txtNCMsg;
  ZoneArray<ListBox> lstNORepTime, lstNCRepTime;
  ZoneArray<ListBox> lstNORepCnt, lstNCRepCnt;
  ZoneArray<ListBox> lstNODly, lstNCDly;
  ZoneArray<CheckBox> chkNOSndr, chkNCSndr;
  ZoneArray<ListBox> lstNOSndr, lstNCSndr;
  ZoneArray<ListBox> lstNOSndrDly, lstNCSndrDly;
  ZoneArray<ListBox> lstNOFilter, lstNCFilter;
  ZoneArray<CheckBox> chkNOComplete, chkNCComplete;
  ZoneArray<CheckBox> chkNOFirstOnly, chkNCFirstOnly;

  // Zone settings
  ZoneArray<ListBox> lstMode;
  ZoneArray<ListBox> lstDlyTime;

  // Unit-wide settings
  CheckBox chkPocsInv;
  ListBox lstDupCnt, lstDupRepTime;
  CheckBox chkBtyEnable;
  ListBox lstBtyRepTime;
  TextBox txtBtyRIC;
  ListBox lstBtyFunc, lstBtyType, lstBtyBaud;
  TextBox txtBtyMsg;
  ListBox lstBtyLvl, lstBtyChkTime, lstBtyFailCnt;
  CheckBox chkInSrvEnable;
  ListBox lstSrvRepTime;
  TextBox txtSrvRIC;
  ListBox lstSrvFunc, lstSrvType, lstSrvBaud;
  TextBox txtSrvMsg;
  TextBox txtRstRIC;
  ListBox lstRstFunc, lstRstType, lstRstBaud;
  TextBox txtRstMsg;
  ListBox lstTempChkTime, lstTempChkTimeNew;
  TextBox txtTempCal;

  TriggerRef NO(int k);
  TriggerRef NC(int k);
  // Trigger 0 is NO, 1 is NC.
  TriggerRef Trigger(int nc, int k) { return nc ? NC(k) : NO(k); }
  CallRef BtyCall() { return {txtBtyRIC, lstBtyFunc, lstBtyType, lstBtyBaud, txtBtyMsg}; }
  CallRef SrvCall() { return {txtSrvRIC, lstSrvFunc, lstSrvType, lstSrvBaud, txtSrvMsg}; }
  CallRef RstCall() { return {txtRstRIC, lstRstFunc, lstRstType, lstRstBaud, txtRstMsg}; }

  // Every setting, in a fixed order (trigger settings NO then NC, zone
  // settings, unit-wide settings).
  static const std::vector<SettingEntry>& Registry();
  // Finds a setting by its control name; null when there is none.
  static const SettingEntry* Find(const std::string& name);
};

// Fills every list setting from its value table (the fixed lists of start-up,
// in start-up order). The zone mode lists are filled by InitialiseMode.
void FillSettingLists(Settings& s);

}  // namespace zu10
