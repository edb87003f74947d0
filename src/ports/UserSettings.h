// Per-user settings store addressed by application, section and key; values are text.
#pragma once

#include <map>
#include <string>
#include <tuple>

namespace zu10 {

// GetSetting returns dflt for any application, section and key that has never been saved.
class UserSettings {
 public:
  virtual ~UserSettings() = default;
  virtual std::string GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& dflt) = 0;
  virtual void SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) = 0;
};

// Keeps settings in a map keyed by the (app, section, key) triple, so they last only as long as
// the object.
class MemorySettings : public UserSettings {
 public:
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values;

  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& dflt) override {
    auto it = values.find({app, section, key});
    return it == values.end() ? dflt : it->second;
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    // operator[] inserts a missing triple, so saving twice to the same triple keeps only the later
    // value.
    values[{app, section, key}] = value;
  }
};

}  // namespace zu10
