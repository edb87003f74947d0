// The per-user settings port on QSettings: the application name is the
// organisation and application of the store, the section its group.
#pragma once

#include <QString>

#include "ports/UserSettings.h"

namespace zu10 {

class QtSettings : public UserSettings {
 public:
  // The platform's native per-user store.
  QtSettings() = default;
  // An INI file at a given path instead (for tests and tools).
  explicit QtSettings(QString iniPath) : iniPath_(std::move(iniPath)) {}

  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& dflt) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  QString iniPath_;
};

}  // namespace zu10
