// Settings changed from a script (zu10 set, zu10 apply) with the window's
// rules: a list takes one of its rows, by label or by code; a check box 0 or
// 1; a message what its field would take as typed (at most 80 characters,
// only the numeric pager's characters for a numeric pager, Windows-1252
// only); a RIC up to seven digits, in the paging range when its call is on;
// a zone only among the model's zones. Every change is checked before the
// configuration is saved; one bad change and nothing is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Checks.h"
#include "editor/frmMain.h"

namespace zu10::cli {

// One change: a setting, its zone (0 to 9; -1 for a unit-wide setting), and
// the value as text or as the JSON value that show --json prints.
struct Change {
  std::string name;  // "NAME" or "NAME[ZONE]" as given, for messages
  const SettingEntry* entry = nullptr;
  int zone = -1;
  nlohmann::json value;
};

// "NAME=VALUE" or "NAME[ZONE]=VALUE" (zone from 1); a refusal is a usage error.
std::optional<Refusal> ParseAssignment(const std::string& text, Change& change);

// The shape of show --json, any subset: {"settings": {NAME: value or [zone
// values, null for a zone left as it is]}}; "model", "OldEEpromLayout" and
// "txtVer" may be there too but must match the file.
std::optional<Refusal> ParseChanges(const nlohmann::json& changes, std::vector<Change>& out);

// Checks and makes the changes in the window, in the order in which the
// window interprets a configuration (registry order, zone 10 first). A
// refusal is a usage error naming the setting and what it allows; the window
// is then half changed and must not be saved.
std::optional<Refusal> ApplyChanges(frmMain& form, std::vector<Change> changes);

}  // namespace zu10::cli
