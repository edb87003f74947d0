// The per-user settings store of Windows: the registry, under the key that
// Qt's native settings store uses for the same application, so that every
// program of this project on Windows reads and writes the same values:
//   HKEY_CURRENT_USER\Software\<app>\<app>\<section>, value <key>, REG_SZ.
#pragma once

#ifdef _WIN32

#include <string>

#include "ports/UserSettings.h"

namespace zu10 {

class RegistrySettings : public UserSettings {
 public:
  // A read-only store keeps what SaveSetting is given to itself: the command
  // line reads the window's settings and changes none.
  explicit RegistrySettings(bool readOnly = false) : readOnly_(readOnly) {}

  // dflt when the value is missing or is not text.
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& dflt) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  bool readOnly_;
};

// The registry key, below HKEY_CURRENT_USER, of one section of app's settings.
std::string RegistrySettingsKey(const std::string& app, const std::string& section);

}  // namespace zu10

#endif
