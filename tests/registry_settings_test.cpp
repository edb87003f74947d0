// The Windows settings store: the registry key that Qt's native store uses.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include "ports/RegistrySettings.h"
#include "ports/SystemText.h"

namespace zu10 {
namespace {

// The application name used only by these tests; SetUp and TearDown delete its whole tree under
// HKEY_CURRENT_USER, so each test starts and ends with no values of it.
constexpr const char* kApp = "ZU10-Zez registry test";

class RegistrySettingsTest : public ::testing::Test {
 protected:
  // Removing before each test too clears values left by a run that stopped early; the result of
  // RegDeleteTreeW is not checked, so an absent key does not fail a test.
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  static void Remove() {
    RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(std::string("Software\\") + kApp).c_str());
  }
  // Stores a value as another program (the Qt window) would.
  static void Put(const std::string& key, DWORD type, const void* data, DWORD bytes) {
    HKEY handle = nullptr;
    // The key is opened at the path RegistrySettingsKey gives, which is where the store reads, so
    // values written here reach it.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              WideFromUtf8(RegistrySettingsKey(kApp, "Settings")).c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The byte count is passed as given, so a caller may store text without its terminating zero.
    ASSERT_EQ(RegSetValueExW(handle, WideFromUtf8(key).c_str(), 0, type,
                             static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
    RegCloseKey(handle);
  }
};

TEST_F(RegistrySettingsTest, ValuesGoUnderQtsKeyAndComeBackWhole) {
  // The application name appears twice in the path: "ZU10-Zez" gives
  // Software\ZU10-Zez\ZU10-Zez\Settings.
  EXPECT_EQ(RegistrySettingsKey("ZU10-Zez", "Settings"), "Software\\ZU10-Zez\\ZU10-Zez\\Settings");
  RegistrySettings store;
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "LogFile", "default"), "default");
  // A path with a non-ASCII character checks that text comes back whole.
  store.SaveSetting(kApp, "Settings", "LogFile", "C:\\Logs\\Site é\\Ovix.dbg");
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "LogFile", "default"),
            "C:\\Logs\\Site é\\Ovix.dbg");
  // An empty value is read back as empty, not replaced by the default.
  store.SaveSetting(kApp, "Settings", "LogFile", "");
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "LogFile", "default"), "");
}

TEST_F(RegistrySettingsTest, TextStoredByAnotherProgramIsReadAndOtherTypesAreNot) {
  const std::wstring text = L"D:\\trace.dbg";
  // Without its terminating zero, as a careless writer may store it.
  Put("LogFile", REG_SZ, text.c_str(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  const DWORD number = 7;
  Put("Number", REG_DWORD, &number, sizeof number);
  const BYTE bytes[] = {1, 2, 3};
  Put("Geometry", REG_BINARY, bytes, sizeof bytes);
  RegistrySettings store;
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "LogFile", "x"), "D:\\trace.dbg");
  // REG_DWORD and REG_BINARY values give the default rather than text, and another section name
  // finds nothing.
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "Number", "x"), "x");
  EXPECT_EQ(store.GetSetting(kApp, "Settings", "Geometry", "x"), "x");
  EXPECT_EQ(store.GetSetting(kApp, "Other", "LogFile", "x"), "x");
}

TEST_F(RegistrySettingsTest, AReadOnlyStoreChangesNothing) {
  // A store built with true writes nothing, so a fresh store still sees the default.
  RegistrySettings(true).SaveSetting(kApp, "Settings", "LogFile", "C:\\x.dbg");
  EXPECT_EQ(RegistrySettings().GetSetting(kApp, "Settings", "LogFile", "none"), "none");
}

}  // namespace
}  // namespace zu10

#endif
