// Fixture for the codec tests: a plain Model with every list filled, the first
// row of each list selected, every RIC "0000000", and the zone mode lists wired
// to the burglar-alarm reaction as the window wires them.
#pragma once

#include <string>
#include <vector>

#include "TestSupport.h"
#include "codec/EEpromLayout.h"
#include "codec/Model.h"
#include "codec/Settings.h"
#include "codec/StoreLayout.h"
#include "codec/Tables.h"
#include "codec/ZoneModes.h"

namespace zu10::test {

// Brings a model to the fixture's defaults and wires its mode lists.
inline void PrepareModel(Model& m) {
  FillSettingLists(m);
  InitialiseMode(m.lstMode);
  for (const SettingEntry& e : Settings::Registry()) {
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(m, k);
      if (auto* list = dynamic_cast<ListBox*>(&c)) list->setListIndex(0);
    }
  }
  for (CallRef c : {m.BtyCall(), m.SrvCall(), m.RstCall()}) c.RIC.setText("0000000");
  for (int k = 0; k < 10; ++k) {
    m.txtNORIC[static_cast<size_t>(k)].setText("0000000");
    m.txtNCRIC[static_cast<size_t>(k)].setText("0000000");
    m.lstMode[static_cast<size_t>(k)].onClick = [&m, k] { ZoneModeReaction(m, k); };
  }
}

// The state of every setting as text, for before / after comparisons.
inline std::vector<std::string> Snapshot(Model& m) {
  std::vector<std::string> out;
  for (const SettingEntry& e : Settings::Registry()) {
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(m, k);
      std::string v = e.name + std::string("(") + std::to_string(k) + ")=";
      if (auto* list = dynamic_cast<ListBox*>(&c))
        v += std::to_string(list->listIndex()) + "/" + std::to_string(list->count());
      else if (auto* check = dynamic_cast<CheckBox*>(&c))
        v += std::to_string(check->value());
      else if (auto* text = dynamic_cast<TextBox*>(&c))
        v += text->text();
      out.push_back(v);
    }
  }
  return out;
}

class CodecFixture : public ReporterFixture {
 protected:
  void SetUp() override {
    ReporterFixture::SetUp();
    PrepareModel(m);
  }

  // Selects the row carrying code; a missing row fails the test.
  static void Select(ListBox& box, int32_t code) {
    for (int i = 0; i < box.count(); ++i)
      if (box.row(i).code == code) return box.setListIndex(i);
    ADD_FAILURE() << box.name() << " has no row with code " << code;
  }

  // Moves a list off its row, so that reading it back shows.
  static void Disturb(ListBox& box) { box.setListIndex(box.listIndex() == 0 ? 1 : 0); }

  int32_t Word(int offset) const { return GetEEpromWord(m.EEpromImage, offset); }
  int32_t Long(int offset) const { return GetEEpromLong(m.EEpromImage, offset); }

  Model m;
};

}  // namespace zu10::test
