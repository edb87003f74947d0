// The window's per-user settings as the command line sees them: read only,
// from the file in which the window's settings store keeps them on this
// platform (an INI file, "$XDG_CONFIG_HOME/ZU10-Zez/ZU10-Zez.conf", else
// "~/.config/ZU10-Zez/ZU10-Zez.conf"). On Windows the window keeps them in
// the registry, which zu10 reads through a read-only RegistrySettings. The
// command line stores nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "ports/UserSettings.h"

namespace zu10::cli {

class WindowSettings : public UserSettings {
 public:
  // Reads the file at path; a missing or unreadable file holds no settings.
  explicit WindowSettings(const std::string& path);

  // The application name is the file's, so only section and key matter here.
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& dflt) override;
  void SaveSetting(const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Where the window's settings store keeps its file; empty when there is no
// home folder.
std::string WindowSettingsPath();

// One value as the settings store writes it: outer blanks dropped, quoted
// parts taken as they stand, backslash escapes (\n, \t, \", \\, \xHHHH, ...)
// undone, "@@" at the start read as "@". Nothing for a value of another type
// ("@Invalid()", "@ByteArray(...)", ...).
std::optional<std::string> UnescapeSettingValue(const std::string& raw);

}  // namespace zu10::cli
