/*
 * Lists every setting once in a registry of name, kind, zone flag and accessor, built from
 * pointers to members so one lambda reaches either an element of a ten-zone array or a single
 * unit-wide control. The constructor walks the registry to name every control, Find searches it by
 * name, and NO and NC bind a zone's fifteen trigger controls into a TriggerRef. FillSettingLists
 * then loads each list control through the table initialisers in a fixed per-zone sequence
 * followed by the unit-wide lists.
 */
#include "codec/Settings.h"

#include "codec/Tables.h"

namespace zu10 {

namespace {

// The accessor uses at(), so a zone index outside 0 to 9 throws std::out_of_range rather than
// reaching another element; C is deduced from the member, so any control type fits.
template <class C>
SettingEntry Zone(const char* name, SettingKind kind, ZoneArray<C> Settings::*member) {
  return {name, kind, true,
          [member](Settings& s, int k) -> Control& { return (s.*member).at(static_cast<size_t>(k)); }};
}

// The index argument is ignored: get(s, 5) and get(s, 0) return the same control.
template <class C>
SettingEntry Unit(const char* name, SettingKind kind, C Settings::*member) {
  return {name, kind, false, [member](Settings& s, int) -> Control& { return s.*member; }};
}

using K = SettingKind;

}  // namespace

const std::vector<SettingEntry>& Settings::Registry() {
  // A function-local static, built on the first call and shared after it; entries hold no object,
  // only member pointers, so one registry serves every Settings.
  static const std::vector<SettingEntry> entries = {
      Zone("chkNOPage", K::Check, &Settings::chkNOPage),
      Zone("txtNORIC", K::Text, &Settings::txtNORIC),
      Zone("lstNOFunc", K::ListByPosition, &Settings::lstNOFunc),
      Zone("lstNOType", K::List, &Settings::lstNOType),
      Zone("lstNOBaud", K::List, &Settings::lstNOBaud),
      Zone("txtNOMsg", K::Text, &Settings::txtNOMsg),
      Zone("lstNORepTime", K::List, &Settings::lstNORepTime),
      Zone("lstNORepCnt", K::List, &Settings::lstNORepCnt),
      Zone("lstNODly", K::List, &Settings::lstNODly),
      Zone("chkNOSndr", K::Check, &Settings::chkNOSndr),
      Zone("lstNOSndr", K::List, &Settings::lstNOSndr),
      Zone("lstNOSndrDly", K::List, &Settings::lstNOSndrDly),
      Zone("lstNOFilter", K::List, &Settings::lstNOFilter),
      Zone("chkNOComplete", K::Check, &Settings::chkNOComplete),
      Zone("chkNOFirstOnly", K::Check, &Settings::chkNOFirstOnly),
      Zone("chkNCPage", K::Check, &Settings::chkNCPage),
      Zone("txtNCRIC", K::Text, &Settings::txtNCRIC),
      Zone("lstNCFunc", K::ListByPosition, &Settings::lstNCFunc),
      Zone("lstNCType", K::List, &Settings::lstNCType),
      Zone("lstNCBaud", K::List, &Settings::lstNCBaud),
      Zone("txtNCMsg", K::Text, &Settings::txtNCMsg),
      Zone("lstNCRepTime", K::List, &Settings::lstNCRepTime),
      Zone("lstNCRepCnt", K::List, &Settings::lstNCRepCnt),
      Zone("lstNCDly", K::List, &Settings::lstNCDly),
      Zone("chkNCSndr", K::Check, &Settings::chkNCSndr),
      Zone("lstNCSndr", K::List, &Settings::lstNCSndr),
      Zone("lstNCSndrDly", K::List, &Settings::lstNCSndrDly),
      Zone("lstNCFilter", K::List, &Settings::lstNCFilter),
      Zone("chkNCComplete", K::Check, &Settings::chkNCComplete),
      Zone("chkNCFirstOnly", K::Check, &Settings::chkNCFirstOnly),
      Zone("lstMode", K::List, &Settings::lstMode),
      Zone("lstDlyTime", K::List, &Settings::lstDlyTime),
      Unit("chkPocsInv", K::Check, &Settings::chkPocsInv),
      Unit("lstDupCnt", K::List, &Settings::lstDupCnt),
      Unit("lstDupRepTime", K::List, &Settings::lstDupRepTime),
      Unit("chkBtyEnable", K::Check, &Settings::chkBtyEnable),
      Unit("lstBtyRepTime", K::List, &Settings::lstBtyRepTime),
      Unit("txtBtyRIC", K::Text, &Settings::txtBtyRIC),
      Unit("lstBtyFunc", K::ListByPosition, &Settings::lstBtyFunc),
      Unit("lstBtyType", K::List, &Settings::lstBtyType),
      Unit("lstBtyBaud", K::List, &Settings::lstBtyBaud),
      Unit("txtBtyMsg", K::Text, &Settings::txtBtyMsg),
      Unit("lstBtyLvl", K::List, &Settings::lstBtyLvl),
      Unit("lstBtyChkTime", K::List, &Settings::lstBtyChkTime),
      Unit("lstBtyFailCnt", K::List, &Settings::lstBtyFailCnt),
      Unit("chkInSrvEnable", K::Check, &Settings::chkInSrvEnable),
      Unit("lstSrvRepTime", K::List, &Settings::lstSrvRepTime),
      Unit("txtSrvRIC", K::Text, &Settings::txtSrvRIC),
      Unit("lstSrvFunc", K::ListByPosition, &Settings::lstSrvFunc),
      Unit("lstSrvType", K::List, &Settings::lstSrvType),
      Unit("lstSrvBaud", K::List, &Settings::lstSrvBaud),
      Unit("txtSrvMsg", K::Text, &Settings::txtSrvMsg),
      Unit("txtRstRIC", K::Text, &Settings::txtRstRIC),
      Unit("lstRstFunc", K::ListByPosition, &Settings::lstRstFunc),
      Unit("lstRstType", K::List, &Settings::lstRstType),
      Unit("lstRstBaud", K::List, &Settings::lstRstBaud),
      Unit("txtRstMsg", K::Text, &Settings::txtRstMsg),
      Unit("lstTempChkTime", K::List, &Settings::lstTempChkTime),
      Unit("lstTempChkTimeNew", K::List, &Settings::lstTempChkTimeNew),
      Unit("txtTempCal", K::Text, &Settings::txtTempCal),
  };
  return entries;
}

const SettingEntry* Settings::Find(const std::string& name) {
  // Linear scan in registry order; with a repeated name only the first entry could be found.
  for (const auto& e : Registry())
    if (name == e.name) return &e;
  return nullptr;
}

Settings::Settings() {
  // Registry() needs no object, so it can run here; by then the member controls exist, since
  // members are built before the constructor body. Zone controls get their zone index with the
  // name, unit controls the name alone.
  for (const auto& e : Registry()) {
    if (e.zone)
      for (int k = 0; k < 10; ++k) e.get(*this, k).setName(e.name, k);
    else
      e.get(*this, 0).setName(e.name);
  }
}

TriggerRef Settings::NO(int k) {
  // at() bounds-checks k against the ten zones; the references stay tied to this object's
  // controls.
  auto i = static_cast<size_t>(k);
  return {chkNOPage.at(i),    txtNORIC.at(i),    lstNOFunc.at(i),    lstNOType.at(i),
          lstNOBaud.at(i),    txtNOMsg.at(i),    lstNORepTime.at(i), lstNORepCnt.at(i),
          lstNODly.at(i),     chkNOSndr.at(i),   lstNOSndr.at(i),    lstNOSndrDly.at(i),
          lstNOFilter.at(i),  chkNOComplete.at(i), chkNOFirstOnly.at(i)};
}

TriggerRef Settings::NC(int k) {
  auto i = static_cast<size_t>(k);
  return {chkNCPage.at(i),    txtNCRIC.at(i),    lstNCFunc.at(i),    lstNCType.at(i),
          lstNCBaud.at(i),    txtNCMsg.at(i),    lstNCRepTime.at(i), lstNCRepCnt.at(i),
          lstNCDly.at(i),     chkNCSndr.at(i),   lstNCSndr.at(i),    lstNCSndrDly.at(i),
          lstNCFilter.at(i),  chkNCComplete.at(i), chkNCFirstOnly.at(i)};
}

void FillSettingLists(Settings& s) {
  // Per zone: delay time, then the NO and NC call and repeat lists, both filters, then the NO and
  // NC delay, sounder-delay and sounder-time lists.
  for (int k = 0; k < 10; ++k) {
    auto i = static_cast<size_t>(k);
    InitialiseDelayTime(s.lstDlyTime[i]);
    for (int nc = 0; nc < 2; ++nc) {
      TriggerRef t = s.Trigger(nc, k);
      InitialiseFunc(t.Func);
      InitialiseBaud(t.Baud);
      InitialiseType(t.Type);
      Initialise16BitTime(t.RepTime);
      InitialiseRepCnt(t.RepCnt);
    }
    InitialiseFilterTime(s.lstNOFilter[i]);
    InitialiseFilterTime(s.lstNCFilter[i]);
    for (int nc = 0; nc < 2; ++nc) {
      TriggerRef t = s.Trigger(nc, k);
      Initialise16BitTime2(t.Dly);
      Initialise16BitTime2(t.SndrDly);
      Initialise16BitTime3(t.SndrTime);
    }
  }
  // The three unit-wide calls get only the function, baud and type lists here; their repeat-time
  // lists, where they have one, follow below.
  for (CallRef c : {s.BtyCall(), s.RstCall(), s.SrvCall()}) {
    InitialiseFunc(c.Func);
    InitialiseBaud(c.Baud);
    InitialiseType(c.Type);
  }
  InitialiseBtyLvl(s.lstBtyLvl);
  InitialiseBtyFailCnt(s.lstBtyFailCnt);
  InitialiseBtyChkTime(s.lstBtyChkTime);
  Initialise16BitTime(s.lstBtyRepTime);
  // Both temperature check-time lists take the battery check-time initialiser.
  InitialiseBtyChkTime(s.lstTempChkTimeNew);
  InitialiseBtyChkTime(s.lstTempChkTime);
  Initialise16BitTime(s.lstSrvRepTime);
  InitialiseDupTime(s.lstDupRepTime);
  InitialiseDupCnt(s.lstDupCnt);
}

}  // namespace zu10
