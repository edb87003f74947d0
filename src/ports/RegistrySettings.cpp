/*
 * Reads and writes text values in the current user's registry key for one settings section,
 * converting UTF-8 names and values to wide text and back. GetSetting answers the default on any
 * failure. SaveSetting changes nothing when the store is read-only or the key cannot be opened.
 */
#include "ports/RegistrySettings.h"

#ifdef _WIN32

#include <windows.h>

#include <vector>

#include "ports/SystemText.h"

namespace zu10 {

std::string RegistrySettingsKey(const std::string& app, const std::string& section) {
  return "Software\\" + app + "\\" + app + "\\" + section;
}

std::string RegistrySettings::GetSetting(const std::string& app, const std::string& section,
                                         const std::string& key, const std::string& dflt) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(RegistrySettingsKey(app, section)).c_str(), 0,
                    KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return dflt;
  const std::wstring name = WideFromUtf8(key);
  std::string result = dflt;
  DWORD type = 0, bytes = 0;
  // This first query passes no buffer, so it only learns the value's type and its size in bytes;
  // only text types are read.
  if (RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // Room for a terminating zero that the stored text may lack.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      // Here size holds the bytes actually copied, and trailing zeros, whether stored or from the
      // extra element, are dropped.
      std::wstring value(text.data(), size / sizeof(wchar_t));
      while (!value.empty() && value.back() == L'\0') value.pop_back();
      result = Utf8FromWide(value);
    }
  }
  RegCloseKey(handle);
  return result;
}

void RegistrySettings::SaveSetting(const std::string& app, const std::string& section,
                                   const std::string& key, const std::string& value) {
  if (readOnly_) return;
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(RegistrySettingsKey(app, section)).c_str(),
                      0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return;
  const std::wstring text = WideFromUtf8(value);
  // The length includes the terminating zero; for example, 3 characters give 8 bytes.
  RegSetValueExW(handle, WideFromUtf8(key).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

}  // namespace zu10

#endif
