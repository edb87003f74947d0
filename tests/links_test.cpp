// The table of links: how a link setting is taken apart, how help texts list
// the settings, and the device that "auto" builds from its candidates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/Backends.h"
#include "sim/Links.h"
#include "sim/SimDevice.h"

namespace zu10::test {
namespace {

TEST(Links, SettingNamesARowAndItsArgument) {
  struct Case {
    const char* text;
    const char* row;  // nullptr: refused
    const char* argumentOrError;
  };
  const Case cases[] = {
      {"auto", "auto", ""},
      {"sim", "sim", ""},
      {"sim:model=LC5,locked", "sim", "model=LC5,locked"},
      {"tty:/dev/ttyUSB0", "tty", "/dev/ttyUSB0"},
      {"tty:auto", "tty", "auto"},
      {"ftdi", "ftdi", ""},
      {"d2xx", "d2xx", ""},
      {"none", "none", ""},
      {"", nullptr, "unknown link "},
      {"tty", nullptr, "unknown link tty"},
      {"tty:", nullptr, "unknown link tty:"},
      {"auto:serial=A1", "auto", "serial=A1"},
      {"ftdi:serial=B2", "ftdi", "serial=B2"},
      {"d2xx:serial=C3", "d2xx", "serial=C3"},
      {"auto:x", nullptr, "a unit is named by serial=S, not x"},
      {"d2xx:serial=", nullptr, "a unit is named by serial=S, not serial="},
      {"ftdi:", nullptr, "unknown link ftdi:"},
      {"Sim", nullptr, "unknown link Sim"},
      {"serial", nullptr, "unknown link serial"},
      {"sim:frobnicate", nullptr, "unknown simulated unit option: frobnicate"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto setting = ParseLinkSetting(c.text, error);
    if (c.row) {
      ASSERT_TRUE(setting) << c.text << ": " << error;
      EXPECT_STREQ(setting->kind->name, c.row) << c.text;
      EXPECT_EQ(setting->argument, c.argumentOrError) << c.text;
    } else {
      EXPECT_FALSE(setting) << c.text;
      EXPECT_EQ(error, c.argumentOrError) << c.text;
    }
  }
}

TEST(Links, HelpListsEveryWayOfWritingASetting) {
  EXPECT_EQ(LinkSettingForms(),
            "auto, auto:serial=S, sim, sim:OPTIONS, tty:PATH, tty:auto, ftdi, ftdi:serial=S, d2xx, "
            "d2xx:serial=S or none");
  for (const LinkKind& row : LinkTable()) {
    EXPECT_EQ(std::string(row.forms).rfind(row.name, 0), 0u) << row.name;
    EXPECT_NE(std::string(row.help), "") << row.name;
    ASSERT_NE(row.available, nullptr) << row.name;
    ASSERT_NE(row.open, nullptr) << row.name;
  }
}

// "auto" over its candidates: the first that finds the unit carries the link.
TEST(Links, FirstFoundDeviceUsesTheFirstCandidateThatFindsTheUnit) {
  auto absent = std::make_unique<SimDevice>();
  absent->plugged = false;
  auto present = std::make_unique<SimDevice>();
  SimDevice* unit = present.get();
  std::vector<std::unique_ptr<FtDevice>> candidates;
  candidates.push_back(std::move(absent));
  candidates.push_back(std::move(present));
  auto device = MakeFirstFoundDevice(std::move(candidates));

  uint32_t done = 0;
  EXPECT_EQ(device->Write("X", 1, &done), FT_INVALID_HANDLE);  // nothing open yet
  ASSERT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  EXPECT_TRUE(unit->isOpen());
  EXPECT_EQ(device->SetBaudRate(19200), FT_OK);
  EXPECT_EQ(device->Close(), FT_OK);
  EXPECT_FALSE(unit->isOpen());
  EXPECT_EQ(device->Close(), FT_INVALID_HANDLE);
}

TEST(Links, FirstFoundDeviceAnswersWithTheFirstCandidatesStatus) {
  std::vector<std::unique_ptr<FtDevice>> candidates;
  auto busy = std::make_unique<SimDevice>();
  busy->failCall = "OpenEx";  // found, but cannot be opened
  candidates.push_back(std::move(busy));
  candidates.push_back(MakeAbsentDevice());
  auto device = MakeFirstFoundDevice(std::move(candidates));
  EXPECT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_DEVICE_NOT_OPENED);
}

}  // namespace
}  // namespace zu10::test
