// The unit models this program configures, one row each: everything that
// differs between them apart from the code of their layouts. Files, the
// simulated unit, the editor and zu10 read this table.
#pragma once

#include <string>

namespace zu10 {

// The model being configured.
enum class UnitType { LC5, VI10 };

struct UnitModel {
  UnitType type;
  const char* name;            // short name: zu10's --model, the simulated unit's model=
  int zones;                   // zones 1 to this number exist on the unit
  const char* extension;       // of its configuration files (compared case-sensitively)
  const char* identityPrefix;  // how its version line begins
  const char* fileFilter;      // the save dialog's filter for its files
  const char* reportHeading;   // the first heading of its report
};

// In the order the open dialog's filter names the extensions.
inline constexpr UnitModel kUnitModels[] = {
    {UnitType::VI10, "VI10", 10, ".VI10", "Lumacor-10 Version ", "VI10 File (*.VI10)|*.VI10",
     "Lumacor-10 Configuration Report"},
    {UnitType::LC5, "LC5", 5, ".LC5", "Lumacor-5 Version ", "LC5 File (*.LC5)|*.LC5",
     "Lumacor-5 Configuration Report"},
};

// Per-zone arrays hold this many zones whatever the model: the most any model has.
inline constexpr int kZoneSlots = [] {
  int most = 0;
  for (const UnitModel& m : kUnitModels) most = m.zones > most ? m.zones : most;
  return most;
}();

constexpr const UnitModel& ModelOf(UnitType type) {
  for (const UnitModel& m : kUnitModels)
    if (m.type == type) return m;
  return kUnitModels[0];
}
// The model of a short name, of a file extension, of a version line; null for none.
const UnitModel* ModelNamed(const std::string& name);
const UnitModel* ModelOfExtension(const std::string& extension);
const UnitModel* ModelOfVersionLine(const std::string& versionLine);

// The open dialog's filter: "Lumacor Configuration Files (*.VI10;*.LC5)|*.VI10;*.LC5".
std::string OpenFileFilter();

}  // namespace zu10
