// What differs between two configurations: the settings (zone numbers from
// 1), then the bytes of the transferred ranges of the two memories that
// differ outside every setting, by offset.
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
};

struct Comparison {
  std::vector<SettingDifference> settings;
  std::vector<ByteDifference> bytes;
  bool same() const { return settings.empty() && bytes.empty(); }
};

// Compares the configurations that two windows hold. The windows' images must
// be those of their files; a is used as scratch to tell which differing
// bytes belong to a setting, and is left as it was.
Comparison Compare(frmMain& a, frmMain& b);

nlohmann::ordered_json ComparisonJson(const Comparison& c);

// The settings whose stored values the window cannot show (a four-byte value
// out of range, as from a garbled block), by show's keys: each is found by
// clearing a suspect byte and seeing which setting then reads without an
// error. The window is left as it was.
std::vector<std::string> UnshowableSettings(frmMain& form);
// The warning about them: "N values cannot be shown as stored: names".
std::string UnshowableText(frmMain& form, std::size_t errors);

}  // namespace zu10::cli
