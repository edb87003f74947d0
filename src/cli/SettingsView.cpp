/*
 * Reads the current settings out of a frmMain, as show lines or as one JSON object. Both walk
 * Settings::Registry in order and read each control through the entry's get with a zone index.
 * Both cast the control by the entry's kind, so that kind must match the control's type.
 */
#include "cli/SettingsView.h"

#include "codec/Settings.h"

namespace zu10::cli {

namespace {

using Json = nlohmann::ordered_json;

// List kinds print label and code, e.g. "High (2)"; a check box prints its numeric value.
std::string ValueText(Control& control, SettingKind kind) {
  switch (kind) {
    case SettingKind::List:
    case SettingKind::ListByPosition: {
      auto& list = static_cast<ListBox&>(control);
      return list.text() + " (" + std::to_string(list.itemData()) + ")";
    }
    case SettingKind::Check:
      return std::to_string(static_cast<CheckBox&>(control).value());
    case SettingKind::Text:
      return static_cast<TextBox&>(control).text();
  }
  return {};
}

// List kinds become {row, label, code}, keys kept in that order by ordered_json.
Json ValueJson(Control& control, SettingKind kind) {
  switch (kind) {
    case SettingKind::List:
    case SettingKind::ListByPosition: {
      auto& list = static_cast<ListBox&>(control);
      return Json{{"row", list.listIndex()}, {"label", list.text()}, {"code", list.itemData()}};
    }
    case SettingKind::Check:
      return static_cast<CheckBox&>(control).value();
    case SettingKind::Text:
      return static_cast<TextBox&>(control).text();
  }
  return nullptr;
}

}  // namespace

std::vector<Item> Describe(frmMain& form) {
  std::vector<Item> items = {{"model", form.SelectedModel().name},
                             {"OldEEpromLayout", form.OldEEpromLayout ? "1" : "0"}};
  for (std::size_t i = 0; i < form.txtVer.size(); ++i)
    items.push_back({"txtVer[" + std::to_string(i + 1) + "]", form.txtVer[i].text()});
  const int zones = form.SelectedModel().zones;
  for (const SettingEntry& e : Settings::Registry()) {
    // A setting outside the zones is read at index 0 and keyed by its name alone.
    if (!e.zone) {
      items.push_back({e.name, ValueText(e.get(form, 0), e.kind)});
      continue;
    }
    // One item per zone of the selected model, numbered from 1: two zones give name[1] and
    // name[2].
    for (int k = 0; k < zones; ++k)
      items.push_back({std::string(e.name) + "[" + std::to_string(k + 1) + "]",
                       ValueText(e.get(form, k), e.kind)});
  }
  return items;
}

Json DescribeJson(frmMain& form) {
  const int zones = form.SelectedModel().zones;
  Json settings = Json::object();
  for (const SettingEntry& e : Settings::Registry()) {
    if (!e.zone) {
      settings[e.name] = ValueJson(e.get(form, 0), e.kind);
      continue;
    }
    Json values = Json::array();
    // In JSON a zone setting is an array in zone order, position 0 holding zone 1.
    for (int k = 0; k < zones; ++k) values.push_back(ValueJson(e.get(form, k), e.kind));
    settings[e.name] = values;
  }
  Json ver = Json::array();
  for (const TextBox& t : form.txtVer) ver.push_back(t.text());
  return Json{{"model", form.SelectedModel().name},
              {"OldEEpromLayout", form.OldEEpromLayout},
              {"txtVer", ver},
              {"settings", settings}};
}

}  // namespace zu10::cli
