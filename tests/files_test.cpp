#include <gtest/gtest.h>

#include "codec/EEpromLayout.h"
#include "files/ConfigFile.h"
#include "files/Paths.h"

namespace zu10 {
namespace {

struct BreakDownCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* extension;
};

TEST(BreakDownTest, SplitsFolderNameAndExtension) {
  for (const BreakDownCase& c : std::initializer_list<BreakDownCase>{
           {"C:\\cfg\\site.LC5", "C:\\cfg\\", "site.LC5", ".LC5"},
           {"/home/eng/site.A.LC5", "/home/eng/", "site.A.LC5", ".LC5"},
           {"/home/eng.v2/site.VI10", "/home/eng.v2/", "site.VI10", ".VI10"},
           {"/home/eng.v2/site", "/home/eng.v2/", "site", ""},
           {"C:\\a.b/c\\d.txt", "C:\\a.b/c\\", "d.txt", ".txt"},
           {"site.lc5", "", "site.lc5", ".lc5"},
           {"/tmp/", "/tmp/", "", ""}}) {
    std::string name = "x", folder = "x", extension = "x";
    ASSERT_TRUE(BreakDown(c.path, name, folder, extension)) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
    EXPECT_EQ(folder + name, c.path);
  }
}

TEST(BreakDownTest, EmptyPathLeavesTheOutputs) {
  std::string name = "n", folder = "f", extension = "e";
  EXPECT_FALSE(BreakDown("", name, folder, extension));
  EXPECT_EQ(name + folder + extension, "nfe");
}

TEST(ConfigFileTest, ExtensionNamesTheModelExactly) {
  struct Case {
    const char* extension;
    FileModel model;
  };
  for (const Case& c : std::initializer_list<Case>{{".LC5", FileModel::LC5},
                                                   {".VI10", FileModel::VI10},
                                                   {".lc5", FileModel::None},
                                                   {".Vi10", FileModel::None},
                                                   {".LC50", FileModel::None},
                                                   {"", FileModel::None}})
    EXPECT_EQ(ModelOfExtension(c.extension), c.model) << c.extension;
}

TEST(ConfigFileTest, WritesFourSectionsOfUpperCaseHexadecimal) {
  ConfigContent c;
  c.versionLines = {"a", "b", "c"};
  c.eeprom[0] = 10;
  c.eeprom[511] = 255;
  c.store[4095] = 0xAB;
  IniFile ini;
  PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", c);
  const std::string eeprom = *ini.Get("EEprom", "Contents"),
                    store = *ini.Get("SerialEEprom", "Contents");
  EXPECT_EQ(eeprom, "0A" + std::string(1020, '0') + "FF");
  EXPECT_EQ(store, std::string(8190, '0') + "AB");
  EXPECT_EQ(ini.lines(), (std::vector<std::string>{
                             "[Version]", "ZU10 Zez=ZU10-Zez Version: 2.0.0", "[General]",
                             "Version Line 0=a", "Version Line 1=b", "Version Line 2=c", "[EEprom]",
                             "Contents=" + eeprom, "[SerialEEprom]", "Contents=" + store}));
}

TEST(ConfigFileTest, ReadsWhatItWroteAndAcceptsLowerCaseDigits) {
  ConfigContent c;
  c.versionLines = {"DE10 v1.20", "caf\xC3\xA9 \xE2\x82\xAC", ""};  // café €
  for (size_t i = 0; i < c.eeprom.size(); ++i) c.eeprom[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < c.store.size(); ++i) c.store[i] = static_cast<uint8_t>(i * 13 + 1);
  c.eeprom[512] = c.store[4096] = 0;  // the spares are not filed
  std::copy_n(LayoutMarker, 4, c.eeprom.begin() + 440);
  IniFile ini;
  PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", c);
  // The version line is stored in Windows-1252.
  EXPECT_EQ(ini.Get("General", "Version Line 1"), "caf\xE9 \x80");

  IniFile lower = IniFile::Parse(ini.Serialise());
  std::string store = *lower.Get("SerialEEprom", "Contents");
  for (char& ch : store) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  lower.Set("SerialEEprom", "Contents", store + "ZZ");  // characters past the image are ignored
  ConfigContent back = ReadConfiguration(lower);
  EXPECT_EQ(back.versionLines, c.versionLines);
  EXPECT_EQ(back.eeprom, c.eeprom);
  EXPECT_EQ(back.store, c.store);
}

}  // namespace
}  // namespace zu10
