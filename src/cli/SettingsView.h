// A configuration as text: the model, the layout, the identification lines and
// every setting by its control name, for `show` and `diff`.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/frmMain.h"

namespace zu10::cli {

// One line of `show`: key "name" or "name[n]" and the value. Every index
// counts from 1: a zone (only the model's zones are listed) and an
// identification line alike.
struct Item {
  std::string key;
  std::string value;
  bool operator==(const Item&) const = default;
};

// The model, OldEEpromLayout, the three identification lines, then every
// setting in the registry's order (a zone setting once per zone of the model).
std::vector<Item> Describe(frmMain& form);

// The same as one object: {"model", "OldEEpromLayout", "txtVer", "settings"}.
nlohmann::ordered_json DescribeJson(frmMain& form);

}  // namespace zu10::cli
