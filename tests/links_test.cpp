// The table of links: how a link setting is taken apart, how help texts list
// the settings, and the device that "auto" builds from its candidates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/Backends.h"
#include "link/LinkTable.h"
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
    // Every row opens a device: its own open, or the rows that it tries.
    EXPECT_TRUE(row.open != nullptr || row.triesAutoRows) << row.name;
    // A row that "auto" tries is opened, listed and explained in that order:
    // one without a list or an explanation would drop out of one of them.
    if (row.autoOrder > 0) {
      EXPECT_NE(row.list, nullptr) << row.name;
      EXPECT_NE(row.explain, nullptr) << row.name;
    }
  }
}

// The rows of the link layer, and the simulated unit's from its own layer,
// each once under its own name.
TEST(Links, EachLayerPutsItsRowsIntoTheTableOnce) {
  std::vector<std::string> names;
  for (const LinkKind& row : LinkTable()) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"auto", "sim", "tty", "ftdi", "d2xx", "none"}));
  RegisterSimLinks();  // again: replaces its row
  EXPECT_EQ(LinkTable().size(), names.size());
  EXPECT_EQ(AutoLinkSetting(), "auto");
  EXPECT_EQ(NoUnitLinkSetting(), "none");
  EXPECT_EQ(SimLinkSetting(), "sim");
}

// Which settings take the first of several units: those that search, not
// those that name one unit.
TEST(Links, OnlyASearchingSettingTakesTheFirstUnitItFinds) {
  for (const char* spec : {"auto", "ftdi", "d2xx", "tty:auto"})
    EXPECT_TRUE(LinkTakesFirstUnit(spec)) << spec;
  for (const char* spec : {"auto:serial=A1", "ftdi:serial=B2", "d2xx:serial=C3", "tty:/dev/ttyUSB0",
                           "sim", "sim:model=LC5", "none", "bogus", "auto:x"})
    EXPECT_FALSE(LinkTakesFirstUnit(spec)) << spec;
}

// A table of made-up rows, to see in which order "auto" asks them. Each row
// writes down what it was asked.
std::vector<std::string>& Asked() {
  static std::vector<std::string> asked;
  return asked;
}

class AskedDevice : public FtDevice {
 public:
  explicit AskedDevice(std::string name) : name_(std::move(name)) {}
  FT_STATUS OpenEx(const std::string&, uint32_t) override {
    Asked().push_back(name_);
    return FT_DEVICE_NOT_FOUND;
  }
  FT_STATUS SetBaudRate(uint32_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetDataCharacteristics(uint8_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetFlowControl(uint16_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetTimeouts(uint32_t, uint32_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetChars(uint8_t, uint8_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS Write(const void*, uint32_t, uint32_t*) override { return FT_INVALID_HANDLE; }
  FT_STATUS Read(void*, uint32_t, uint32_t* read) override {
    if (read) *read = 0;
    return FT_INVALID_HANDLE;
  }
  FT_STATUS Close() override { return FT_INVALID_HANDLE; }
  uint64_t NowMs() override { return 0; }

 private:
  std::string name_;
};

constexpr const char* kMadeUpNames[] = {"p", "q", "r", "s", "t"};

// Row I of the made-up table: its units carry the serial number "S-name";
// it explains itself by its name; opened, it writes down "name:serial".
template <int I, bool Available>
LinkKind MadeUpRow(int listOrder, int autoOrder) {
  return {
      .name = kMadeUpNames[I],
      .forms = kMadeUpNames[I],
      .help = "a made-up link",
      .listOrder = listOrder,
      .argument = LinkKind::Argument::Serial,
      .available = [] { return Available; },
      .open = [](const std::string&) -> std::unique_ptr<FtDevice> {
        return std::make_unique<AskedDevice>(std::string(kMadeUpNames[I]) + ":");
      },
      .autoOrder = autoOrder,
      .openUnit = [](const std::string&, const std::string& serial) -> std::unique_ptr<FtDevice> {
        return std::make_unique<AskedDevice>(std::string(kMadeUpNames[I]) + ":" + serial);
      },
      .list = [](const std::string& setting, const std::string&) -> std::vector<UnitPort> {
        return {{setting, std::string("S-") + kMadeUpNames[I], kMadeUpNames[I]}};
      },
      .explain = [](const std::string&, const std::string&) -> std::vector<LinkFailure> {
        return {{kMadeUpNames[I], "not here", ""}};
      }};
}

class AutoOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    Asked().clear();
    AddLink(table, FirstFoundLink());
    // Listed p q r s t; "auto" tries q (1), s (2, not available here), p (3),
    // t (4) and never r.
    AddLink(table, MadeUpRow<0, true>(20, 3));
    AddLink(table, MadeUpRow<1, true>(30, 1));
    AddLink(table, MadeUpRow<2, true>(40, 0));
    AddLink(table, MadeUpRow<3, false>(50, 2));
    AddLink(table, MadeUpRow<4, true>(60, 4));
  }

  std::vector<std::string> Listed(const std::string& spec) {
    std::vector<std::string> ports;
    for (const UnitPort& unit : ListUnits(table, spec)) ports.push_back(unit.port);
    return ports;
  }
  std::vector<std::string> Explained(const std::string& spec) {
    std::vector<std::string> links;
    for (const LinkFailure& failure : ExplainNoUnit(table, spec)) links.push_back(failure.link);
    return links;
  }
  std::vector<std::string> Opened(const std::string& spec) {
    Asked().clear();
    auto device = MakeDevice(table, spec);
    EXPECT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_DEVICE_NOT_FOUND);
    return Asked();
  }

  LinkRows table;
};

TEST_F(AutoOrder, ListExplainAndOpenAskTheRowsInOneOrder) {
  using Names = std::vector<std::string>;
  for (const std::string& spec : {AutoLinkSetting(), std::string()}) {
    EXPECT_EQ(Listed(spec), (Names{"q", "p", "t"})) << spec;
    // An explanation also names a row that this machine cannot use.
    EXPECT_EQ(Explained(spec), (Names{"q", "s", "p", "t"})) << spec;
    EXPECT_EQ(Opened(spec), (Names{"q:", "p:", "t:"})) << spec;
  }
  // One unit named by its serial number: every row is asked for it.
  const std::string one = AutoLinkSetting() + ":serial=S-p";
  EXPECT_EQ(Listed(one), (Names{"p"}));
  EXPECT_EQ(Opened(one), (Names{"q:S-p", "p:S-p", "t:S-p"}));
}

TEST_F(AutoOrder, ANamedRowIsAskedAlone) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Listed("r"), (Names{"r"}));
  EXPECT_EQ(Explained("s:serial=S-s"), (Names{"s"}));
  EXPECT_EQ(Opened("r"), (Names{"r:"}));
  EXPECT_EQ(Listed("u"), Names{});
  EXPECT_EQ(Opened("u"), Names{});  // an unknown link opens no row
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
