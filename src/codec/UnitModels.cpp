/*
 * Looks models up in kUnitModels by exact short name, exact extension or version-line prefix,
 * returning the first match in table order or null, and joins every extension into the open
 * dialog's filter.
 */
#include "codec/UnitModels.h"

namespace zu10 {

const UnitModel* ModelNamed(const std::string& name) {
  for (const UnitModel& m : kUnitModels)
    if (name == m.name) return &m;
  return nullptr;
}

const UnitModel* ModelOfExtension(const std::string& extension) {
  for (const UnitModel& m : kUnitModels)
    if (extension == m.extension) return &m;
  return nullptr;
}

const UnitModel* ModelOfVersionLine(const std::string& versionLine) {
  for (const UnitModel& m : kUnitModels)
    if (versionLine.rfind(m.identityPrefix, 0) == 0) return &m;
  return nullptr;
}

std::string OpenFileFilter() {
  std::string patterns;
  for (const UnitModel& m : kUnitModels)
    patterns += std::string(patterns.empty() ? "" : ";") + "*" + m.extension;
  return "Lumacor Configuration Files (" + patterns + ")|" + patterns;
}

}  // namespace zu10
