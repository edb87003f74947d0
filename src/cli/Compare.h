// What differs between two configurations: the settings (zone numbers from
// 1), then, by offset, the bytes of the transferred ranges of the two
// memories that differ and whose setting is not among them: bytes no setting
// owns, and stored values that show as the other file's (named after their
// setting). Which setting owns a byte is the layout tables' answer.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/SettingsView.h"
#include "editor/frmMain.h"

namespace zu10::cli {

struct SettingDifference {
  std::string key;  // "name" or "name[zone]"
  std::string a, b;
};

struct ByteDifference {
  std::string memory;  // "EEprom" or "SerialEEprom", as the file's sections
  int offset;
  int a, b;
  std::string setting;  // the setting that stores the byte ("name[zone]"); empty for none
};

struct Comparison {
  std::vector<SettingDifference> settings;
  std::vector<ByteDifference> bytes;
  bool same() const { return settings.empty() && bytes.empty(); }
};

// Compares the configurations that two windows hold. The windows' images must
// be those of their files; neither window is changed.
Comparison Compare(frmMain& a, frmMain& b);

nlohmann::ordered_json ComparisonJson(const Comparison& c);

}  // namespace zu10::cli
