/*
 * Tests the path splitter, the model-by-extension lookup and the four-section hexadecimal
 * configuration format, then drives the headless main window's File menu through queued dialog
 * answers. FilesTest pushes the path a file dialog should return into dialogs.files before each
 * menu click, and message box answers into dialogs.answers; dialogs.boxes and dialogs.fileRequests
 * record what the window showed and asked. WindowState gathers everything a File command may
 * change, so failing commands are checked by comparing a snapshot taken before with one taken
 * after. Each fixture owns a TempDir, and its entry count shows that no temporary or unwanted file
 * was left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "CodecFixture.h"
#include "EditorFixture.h"
#include "TempDir.h"
#include "codec/EEpromLayout.h"
#include "files/ConfigFile.h"
#include "files/Paths.h"
#include "files/TextFile.h"

namespace zu10 {
namespace {

// One input path with the folder, name and extension BreakDown should give; the expected name
// keeps its extension, so folder plus name rebuilds the path.
struct BreakDownCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* extension;
};

TEST(BreakDownTest, SplitsFolderNameAndExtension) {
  // Backslash and slash both separate, and the split falls after the last of either ("C:\\a.b/c\\"
  // keeps the slash inside the folder). A dot in a folder is not an extension, only the name's
  // last dot counts (site.A.LC5 gives .LC5), a name without a dot has an empty extension, and a
  // path ending in a separator has an empty name.
  for (const BreakDownCase& c : std::initializer_list<BreakDownCase>{
           {"C:\\cfg\\site.LC5", "C:\\cfg\\", "site.LC5", ".LC5"},
           {"/home/eng/site.A.LC5", "/home/eng/", "site.A.LC5", ".LC5"},
           {"/home/eng.v2/site.VI10", "/home/eng.v2/", "site.VI10", ".VI10"},
           {"/home/eng.v2/site", "/home/eng.v2/", "site", ""},
           {"C:\\a.b/c\\d.txt", "C:\\a.b/c\\", "d.txt", ".txt"},
           {"site.lc5", "", "site.lc5", ".lc5"},
           {"/tmp/", "/tmp/", "", ""}}) {
    // Preset to "x" so that any output the call failed to set would show up as a mismatch.
    std::string name = "x", folder = "x", extension = "x";
    ASSERT_TRUE(BreakDown(c.path, name, folder, extension)) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
    // The folder and the name together are the whole input, so the split neither drops nor doubles
    // a character.
    EXPECT_EQ(folder + name, c.path);
  }
}

// An empty path returns false and writes none of the three outputs: their concatenation stays
// "nfe".
TEST(BreakDownTest, EmptyPathLeavesTheOutputs) {
  std::string name = "n", folder = "f", extension = "e";
  EXPECT_FALSE(BreakDown("", name, folder, extension));
  EXPECT_EQ(name + folder + extension, "nfe");
}

// The lookup compares the whole extension, case-sensitively: ".lc5", ".Vi10" and ".LC50" select no
// model, and neither does an empty extension.
TEST(ConfigFileTest, ExtensionNamesTheModelExactly) {
  struct Case {
    const char* extension;
    // The model the extension should select, or nullptr when it should select none.
    const UnitModel* model;
  };
  for (const Case& c : std::initializer_list<Case>{{".LC5", &ModelOf(UnitType::LC5)},
                                                   {".VI10", &ModelOf(UnitType::VI10)},
                                                   {".lc5", nullptr},
                                                   {".Vi10", nullptr},
                                                   {".LC50", nullptr},
                                                   {"", nullptr}})
    EXPECT_EQ(ModelOfExtension(c.extension), c.model) << c.extension;
}

// Only the ends of each image are set so the expected digits are easy to write: the 512 filed
// EEPROM bytes give 1024 digits, "0A", then 1020 zeros, then "FF"; the 4096 store bytes give 8192
// digits ending in "AB".
TEST(ConfigFileTest, WritesFourSectionsOfUpperCaseHexadecimal) {
  ConfigContent c;
  c.versionLines = {"a", "b", "c"};
  c.eeprom[0] = 10;
  c.eeprom[511] = 255;
  c.store[4095] = 0xAB;
  IniFile ini;
  // The identification string is filed in [Version] under the key "ZU10 Zez".
  PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", c);
  const std::string eeprom = *ini.Get("EEprom", "Contents"),
                    store = *ini.Get("SerialEEprom", "Contents");
  EXPECT_EQ(eeprom, "0A" + std::string(1020, '0') + "FF");
  EXPECT_EQ(store, std::string(8190, '0') + "AB");
  // The whole file in order: four sections, three numbered version lines under [General], and each
  // image as a single Contents line.
  EXPECT_EQ(ini.lines(), (std::vector<std::string>{
                             "[Version]", "ZU10 Zez=ZU10-Zez Version: 2.0.0", "[General]",
                             "Version Line 0=a", "Version Line 1=b", "Version Line 2=c", "[EEprom]",
                             "Contents=" + eeprom, "[SerialEEprom]", "Contents=" + store}));
}

// Round trip through the text form, with the store digits turned to lower case, must give back
// every filed byte and version line.
TEST(ConfigFileTest, ReadsWhatItWroteAndAcceptsLowerCaseDigits) {
  ConfigContent c;
  // The second line holds multibyte UTF-8 text and the third is empty; both must come back
  // unchanged.
  c.versionLines = {"DE10 v1.20", "caf\xC3\xA9 \xE2\x82\xAC", ""};  // café €
  // The casts wrap i * 7 and i * 13 + 1 modulo 256, so every byte value occurs and neighbouring
  // bytes differ.
  for (size_t i = 0; i < c.eeprom.size(); ++i) c.eeprom[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < c.store.size(); ++i) c.store[i] = static_cast<uint8_t>(i * 13 + 1);
  // Spare bytes come back as zero, so they are zeroed here or the image comparisons below would
  // fail.
  c.eeprom[512] = c.store[4096] = 0;  // the spares are not filed
  // The layout marker sits at EEPROM byte 440; the marker case further down shows that digits 880
  // onward (byte 440 times two) are checked on reading.
  std::copy_n(LayoutMarker, 4, c.eeprom.begin() + 440);
  IniFile ini;
  PutConfiguration(ini, "ZU10-Zez Version: 2.0.0", c);
  // The version line is stored in Windows-1252.
  EXPECT_EQ(ini.Get("General", "Version Line 1"), "caf\xE9 \x80");

  // Parsing the serialised text makes the read go through the file's text layout rather than only
  // the in-memory IniFile.
  IniFile lower = IniFile::Parse(ini.Serialise());
  std::string store = *lower.Get("SerialEEprom", "Contents");
  for (char& ch : store) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The extra "ZZ" is not hexadecimal but lies past the 8192 digits of the image, so reading must
  // still succeed.
  lower.Set("SerialEEprom", "Contents", store + "ZZ");  // characters past the image are ignored
  // Reading turns the Windows-1252 version lines back into UTF-8, which the equality with the
  // original lines shows.
  ConfigContent back = ReadConfiguration(lower);
  EXPECT_EQ(back.versionLines, c.versionLines);
  EXPECT_EQ(back.eeprom, c.eeprom);
  EXPECT_EQ(back.store, c.store);
}

// Each byte is a pair of digits; a value one digit short gives the last byte
// from its single digit. Two or more digits short is refused.
TEST(ConfigFileTest, AValueOneDigitShortGivesItsLastByteFromThatDigit) {
  // The marker is written so that the layout check passes and only the length of a value decides
  // the outcome.
  ConfigContent c;
  std::copy_n(LayoutMarker, 4, c.eeprom.begin() + 440);
  c.eeprom[510] = 0x12;
  c.eeprom[511] = 0xAB;
  c.store[4094] = 0x34;
  c.store[4095] = 0xCD;
  IniFile good;
  PutConfiguration(good, "ZU10-Zez Version: 2.0.0", c);
  struct Case {
    const char* section;
    size_t length;
    std::optional<uint8_t> last;  // nothing: refused
  };
  // Traces: EEPROM digits end "12AB"; cut to 1023 they end "12A", so byte 511 becomes 0x0A from
  // the lone digit. Store digits end "34CD"; cut to 8191 byte 4095 becomes 0x0C. 1022 and 1021
  // EEPROM digits, and 8190 store digits, are two or more short and throw ConfigFileFault.
  for (const Case& k : std::initializer_list<Case>{{"EEprom", 1023, 0x0A},
                                                   {"SerialEEprom", 8191, 0x0C},
                                                   {"EEprom", 1022, std::nullopt},
                                                   {"EEprom", 1021, std::nullopt},
                                                   {"SerialEEprom", 8190, std::nullopt}}) {
    SCOPED_TRACE(std::string(k.section) + " " + std::to_string(k.length));
    // Each case cuts a fresh copy of the good file, so truncations do not add up across cases.
    IniFile ini = good;
    std::string value = *ini.Get(k.section, "Contents");
    value.resize(k.length);
    ini.Set(k.section, "Contents", value);
    if (!k.last) {
      EXPECT_THROW(ReadConfiguration(ini), ConfigFileFault);
      continue;
    }
    ConfigContent back = ReadConfiguration(ini);
    // Tells which of the two images this case cut short.
    const bool main = std::string(k.section) == "EEprom";
    EXPECT_EQ(main ? back.eeprom[511] : back.store[4095], *k.last);
    // Bytes before the cut keep their full two-digit values: only the last byte is affected.
    EXPECT_EQ(back.eeprom[510], 0x12);
    EXPECT_EQ(back.store[4094], 0x34);
    // The image that was not cut keeps its own last byte, 0xCD in the store or 0xAB in the EEPROM.
    EXPECT_EQ(main ? back.store[4095] : back.eeprom[511], main ? 0xCD : 0xAB);
  }
}

}  // namespace
}  // namespace zu10

// ---- The File menu through the headless window

namespace zu10::test {
namespace {

// The Save dialog's filter for a VI10 window: the description and the pattern separated by '|'.
constexpr const char* kVI10Filter = "VI10 File (*.VI10)|*.VI10";

// Everything a File command may change.
struct WindowState {
  // The settings as Snapshot takes them from the window.
  std::vector<std::string> settings;
  EEprom eeprom;
  Store store;
  // Order matches State(): three version lines, the file name box, then LastPath and LastFileName.
  std::vector<std::string> texts;  // version lines, file name box, remembered location
  // Whether the LC5 model option is selected.
  bool lc5;
  // The defaulted comparison checks every field, so any single change makes two snapshots differ.
  bool operator==(const WindowState&) const = default;
};

using Strings = std::vector<std::string>;
// The four fields of a file request in one vector, so a mismatch prints them all together.
Strings Fields(const FileRequest& r) {
  return {r.title, r.initialDir, r.initialName, r.filter};
}

class FilesTest : public EditorFixture {
 protected:
  WindowState State() {
    return {Snapshot(w()),
            w().EEpromImage,
            w().StoreImage,
            {w().txtVer[0].text(), w().txtVer[1].text(), w().txtVer[2].text(),
             w().txtFileName.text(), w().LastPath, w().LastFileName},
            w().optLC5.value()};
  }
  // The path must be queued before the click, since the click is what asks the dialog for a file.
  void SaveAs(const std::string& path) {
    dialogs.files.push_back(path);
    w().MenuFileSaveAs_Click();
  }
  // Same order as SaveAs: queue the answer the Open dialog will give, then click.
  void OpenFile(const std::string& path) {
    dialogs.files.push_back(path);
    w().MenuFileOpen_Click();
  }
  // A good configuration file of the default VI10 window, without touching
  // the remembered location.
  std::string GoodFile(const std::string& name) {
    // WriteProfile writes the file directly, so no dialog is asked and the window's remembered
    // file and folder stay as they were.
    const std::string path = tmp.Path(name);
    w().WriteProfile(path);
    return path;
  }
  // The folder with its closing separator, as the window remembers it.
  std::string Folder() { return Utf8Path(tmp.dir() / ""); }
  // Each test gets its own temporary folder, and Entries() counts what it holds.
  TempDir tmp;
};

// A first save has no remembered folder or name, so the Save dialog opens with both empty and the
// VI10 filter.
TEST_F(FilesTest, FreshSaveWritesFourSectionsAndRemembersTheFile) {
  const std::string path = tmp.Path("site.VI10");
  SaveAs(path);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const FileRequest& r = dialogs.fileRequests[0];
  EXPECT_EQ(Fields(r), (Strings{"Save Configuration File", "", "", kVI10Filter}));
  EXPECT_TRUE(dialogs.boxes.empty());

  // Equal counts of LF and CR show the file's line ends come as CR LF pairs.
  const std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            std::count(bytes.begin(), bytes.end(), '\r'));
  const IniFile ini = IniFile::Parse(bytes);
  // Each header starts a new entry, and every following line adds one key to the latest section.
  std::vector<std::pair<std::string, int>> sections;
  for (const std::string& line : ini.lines()) {
    if (line.front() == '[')
      sections.emplace_back(line, 0);
    else
      ++sections.back().second;
  }
  EXPECT_EQ(sections,
            (std::vector<std::pair<std::string, int>>{
                {"[Version]", 1}, {"[General]", 3}, {"[EEprom]", 1}, {"[SerialEEprom]", 1}}));
  EXPECT_EQ(ini.Get("Version", "ZU10 Zez"), "ZU10-Zez Version: 2.0.0");
  std::string eeprom, store;
  // Expected digits are built from the window's own images, two per byte through Hex2.
  for (int i = 0; i < kEEpromSize; ++i) eeprom += Hex2(w().EEpromImage[static_cast<size_t>(i)]);
  for (int i = 0; i < kStoreSize; ++i) store += Hex2(w().StoreImage[static_cast<size_t>(i)]);
  EXPECT_EQ(ini.Get("EEprom", "Contents"), eeprom);
  EXPECT_EQ(ini.Get("SerialEEprom", "Contents"), store);
  EXPECT_EQ(eeprom.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(store.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  // A successful save names the file in the box and in LastFileName, and remembers its folder with
  // the closing separator.
  EXPECT_EQ(w().txtFileName.text(), "site.VI10");
  EXPECT_EQ(w().LastFileName, "site.VI10");
  EXPECT_EQ(w().LastPath, Folder());
}

// The existing file has a comment, a foreign section, and an "[EEPROM]" header with a lowercase
// "contents" key.
TEST_F(FilesTest, SavingKeepsTheFilesOtherSectionsAndKeys) {
  const std::string path = tmp.Path("site.VI10");
  {
    std::ofstream(NativePath(path), std::ios::binary)
        << "; site notes\r\n[Notes]\r\nby=eng\r\n[EEPROM]\r\nExtra=1\r\ncontents=00\r\n";
  }
  w().WriteProfile(path);
  IniFile ini = IniFile::Load(path);
  std::vector<std::string> headers;
  for (const std::string& line : ini.lines())
    if (line.front() == '[') headers.push_back(line);
  // No separate [EEprom] header is added: the differently cased [EEPROM] section is reused in
  // place, and only the missing sections are appended after the existing ones.
  EXPECT_EQ(headers, (std::vector<std::string>{"[Notes]", "[EEPROM]", "[Version]", "[General]",
                                               "[SerialEEprom]"}));
  // The comment, the foreign section and the extra key keep their places and text.
  EXPECT_EQ(std::vector<std::string>(ini.lines().begin(), ini.lines().begin() + 5),
            (std::vector<std::string>{"; site notes", "[Notes]", "by=eng", "[EEPROM]", "Extra=1"}));
  // The lowercase key is replaced by the full 1024-digit EEPROM value.
  EXPECT_EQ(ini.Get("EEprom", "Contents")->size(), 1024u);
}

// The edits make the saved images differ from the defaults, so reading back must restore them and
// cannot merely match a fresh window.
TEST_F(FilesTest, WriteThenReadGivesBothImagesBack) {
  w().txtNOMsg[2].setText("Back door");
  w().chkNCPage[4].setValue(0);
  w().txtVer[0].setText("DE10 Version 2.10");
  const std::string path = GoodFile("site.VI10");
  const EEprom eeprom = w().EEpromImage;
  const Store store = w().StoreImage;

  // New resets the texts (message 3 returns to its default), and zeroing both images makes
  // ReadProfile the only source of the checked values.
  w().MenuFileNew_Click();
  w().EEpromImage.fill(0);
  w().StoreImage.fill(0);
  ASSERT_EQ(w().txtNOMsg[2].text(), "Zone 3 CLOSED");
  w().ReadProfile(path);
  EXPECT_EQ(w().EEpromImage, eeprom);
  EXPECT_EQ(w().StoreImage, store);
  EXPECT_EQ(w().txtNOMsg[2].text(), "Back door");
  EXPECT_EQ(w().chkNCPage[4].value(), 0);
  EXPECT_EQ(w().txtVer[0].text(), "DE10 Version 2.10");
  EXPECT_TRUE(dialogs.boxes.empty());
  // No error was reported by any procedure during the load.
  EXPECT_TRUE(ReportedProcedures().empty());
}

// One VI10 source file is copied under each name, so only the name decides the model.
TEST_F(FilesTest, OnlyAnExactExtensionSwitchesTheModel) {
  const std::string source = GoodFile("source.VI10");
  std::filesystem::create_directory(tmp.dir() / "site.v2");
  struct Case {
    const char* name;
    bool lc5;
  };
  // Only an exact ".LC5" ending selects LC5: ".lc5" does not, and a dot in the folder "site.v2" is
  // not an extension.
  for (const Case& c : std::initializer_list<Case>{{"plain.lc5", false},
                                                   {"site.A.LC5", true},
                                                   {"site.v2/unit.LC5", true},
                                                   {"site.v2/unit", false}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from Open(MakeDevice("none")), so the model chosen by the previous case
    // does not carry over.
    Open(MakeDevice("none"));
    const std::string path = tmp.Path(c.name);
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    OpenFile(path);
    EXPECT_EQ(w().optLC5.value(), c.lc5);
    // The two model option buttons are always opposite.
    EXPECT_NE(w().optVI10.value(), c.lc5);
    // The file name box names the opened file even after a model switch.
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(w().txtFileName.text(), name);
    EXPECT_EQ(w().LastFileName, name);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A file whose identification names a model opens as that model, whatever
// its name ends with; a file that names none opens as its extension says.
TEST_F(FilesTest, AFileOpensAsTheModelItsIdentificationNames) {
  struct Case {
    const char* name;
    const char* line;
    bool lc5;
  };
  // A line naming Lumacor-5 opens as LC5 with no extension or with .VI10, one naming Lumacor-10
  // opens as VI10 despite .LC5, and an empty line with no extension opens as VI10.
  for (const Case& c : std::initializer_list<Case>{{"five", "Lumacor-5 Version 2.10", true},
                                                   {"five.VI10", "Lumacor-5 Version 2.10", true},
                                                   {"ten.LC5", "Lumacor-10 Version 2.10", false},
                                                   {"plain", "", false}}) {
    SCOPED_TRACE(c.name);
    Open(MakeDevice("none"));
    const std::string path = tmp.Path(c.name);
    w().txtVer[0].setText(c.line);
    // The battery message carries the case name, showing that this file's contents were loaded.
    w().txtBtyMsg.setText(std::string("from ") + c.name);
    w().WriteProfile(path);
    // A second start before opening, so the checked texts cannot be what was just typed.
    Open(MakeDevice("none"));
    OpenFile(path);
    // Google Test streams the message only when the check fails, so boxes[0] is read only when a
    // box exists.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    EXPECT_EQ(w().optLC5.value(), c.lc5);
    EXPECT_EQ(w().txtVer[0].text(), c.line);
    EXPECT_EQ(w().txtBtyMsg.text(), std::string("from ") + c.name);
  }
}

// Save As adds the model's extension to a name typed without one.
TEST_F(FilesTest, SaveAsAddsTheModelsExtension) {
  std::filesystem::create_directory(tmp.dir() / "site.v2");
  struct Case {
    const char* typed;
    bool lc5;
    const char* saved;
  };
  // A name without an extension gets the selected model's; a dot in the folder does not count as
  // one; a name already ending in ".LC5" is kept as typed.
  for (const Case& c : std::initializer_list<Case>{{"five", true, "five.LC5"},
                                                   {"ten", false, "ten.VI10"},
                                                   {"site.v2/unit", true, "site.v2/unit.LC5"},
                                                   {"kept.LC5", true, "kept.LC5"}}) {
    SCOPED_TRACE(c.typed);
    Open(MakeDevice("none"));
    // The model is selected before the save, and its extension is the one added.
    w().ModelButton(c.lc5 ? UnitType::LC5 : UnitType::VI10).setValue(true);
    SaveAs(tmp.Path(c.typed));
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    EXPECT_TRUE(std::filesystem::exists(tmp.Path(c.saved)));
    // The typed path must not exist on its own unless it is the name that was saved.
    EXPECT_FALSE(std::filesystem::exists(tmp.Path(c.typed)) && std::string(c.typed) != c.saved);
    // The remembered folder and file name together give the path actually written.
    EXPECT_EQ(w().LastPath + w().LastFileName, tmp.Path(c.saved));
  }
}

// Five files that fail to load: a missing section, an EEPROM value of 1000 characters, a
// non-hexadecimal character at index 99 (reported as position 100), a changed layout marker, and a
// folder in place of a file.
TEST_F(FilesTest, FilesThatCannotBeLoadedWholeChangeNothing) {
  const std::string good = ReadWholeFile(GoodFile("good.VI10"));
  // Parses the good file, lets the given change edit the section's Contents value, and serialises
  // the result.
  auto edit = [&](const char* section, auto change) {
    IniFile ini = IniFile::Parse(good);
    std::string value = *ini.Get(section, "Contents");
    change(value);
    ini.Set(section, "Contents", value);
    return ini.Serialise();
  };
  // The good file without its last section.
  const std::string noStore = good.substr(0, good.find("[SerialEEprom]"));
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: a folder of that name
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"no-store.LC5", noStore, "\"SerialEEprom\" is missing"},
      {"short.LC5", edit("EEprom", [](std::string& v) { v.resize(1000); }), "1000 characters"},
      {"foreign.LC5", edit("SerialEEprom", [](std::string& v) { v[99] = 'G'; }), "position 100"},
      {"marker.LC5", edit("EEprom", [](std::string& v) { v.replace(880, 8, "CAFEBABF"); }),
       "storage layout"},
      {"folder.LC5", std::nullopt, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(MakeDevice("none"));
    // Boxes from earlier cases are cleared so exactly this case's two are counted.
    dialogs.boxes.clear();
    w().txtNOMsg[0].setText("Front door");
    w().txtVer[0].setText("DE10 Version 2.10");
    w().txtFileName.setText("current.VI10");
    w().LastPath = "/configs/";
    w().LastFileName = "current.VI10";
    // These edits mark the window as changed, so opening asks to save first, and they give the
    // snapshot values that a partial load would overwrite.
    w().EEpromImage[3] = 0x5A;
    const WindowState before = State();
    const std::string path = tmp.Path(c.name);
    if (c.content)
      std::ofstream(path, std::ios::binary) << *c.content;
    else
      std::filesystem::create_directory(path);
    // Discard answers the save-changes question, which comes first; the second box is the load
    // error.
    dialogs.answers = {Answer::Discard};  // the edits above may go
    OpenFile(path);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, "Save changes to current.VI10?");
    // With the question removed, the remaining box is the error message.
    dialogs.boxes.erase(dialogs.boxes.begin());
    const auto& box = dialogs.boxes[0];
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_EQ(box.title, "ZU10-Zez");
    EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(c.fault), std::string::npos) << box.text;
    // A file that cannot be loaded whole changes nothing: images, texts, model and remembered
    // location all stay as they were.
    EXPECT_TRUE(State() == before);
  }
}

// Three failing saves: a folder that does not exist, a path that is a folder, and an existing file
// with new content that cannot be written because a version line spans two lines.
TEST_F(FilesTest, FailedSaveIsShownAndLeavesWhatWasThere) {
  const std::string existing = GoodFile("kept.VI10");
  const std::string kept = ReadWholeFile(existing);
  std::filesystem::create_directory(tmp.dir() / "folder.VI10");
  struct Case {
    std::string path;
    std::string badVersionLine;  // makes the new content unwritable
  };
  for (const Case& c : {Case{tmp.Path("missing/site.VI10"), ""}, Case{tmp.Path("folder.VI10"), ""},
                        Case{existing, "two\nlines"}}) {
    SCOPED_TRACE(c.path);
    dialogs.boxes.clear();
    // Only the last case sets the bad line; the others clear it so that only their path makes them
    // fail.
    w().txtVer[1].setText(c.badVersionLine);
    const std::string nameBefore = w().txtFileName.text(), folderBefore = w().LastPath;
    SaveAs(c.path);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
    EXPECT_EQ(dialogs.boxes[0].title, "ZU10-Zez");
    EXPECT_NE(dialogs.boxes[0].text.find(c.path), std::string::npos);
    EXPECT_EQ(w().txtFileName.text(), nameBefore);
    EXPECT_EQ(w().LastPath, folderBefore);
  }
  // The folder is still a folder and the existing file keeps its old bytes.
  EXPECT_TRUE(std::filesystem::is_directory(tmp.dir() / "folder.VI10"));
  EXPECT_EQ(ReadWholeFile(existing), kept);
  // Only the kept file and the folder remain, so a failed save leaves no temporary file.
  EXPECT_EQ(tmp.Entries(), 2u);  // kept.VI10 and the folder: no temporary files
}

// A RIC that does not fit its seven store bytes refuses the save; one that
// fits but is out of range is saved (it may belong to a call that is off).
TEST_F(FilesTest, ARICThatDoesNotFitRefusesTheSave) {
  const std::string existing = GoodFile("kept.VI10");
  const std::string kept = ReadWholeFile(existing);
  // Zone 7's NC RIC box is the seventh text box, index 6.
  w().txtNCRIC[6].setText("20971520");
  // The image before the refused save, to show that a refused save does not pack new values into
  // it.
  const EEprom packed = w().EEpromImage;
  for (const std::string& path : {tmp.Path("new.VI10"), existing}) {
    dialogs.boxes.clear();
    SaveAs(path);
    ASSERT_EQ(dialogs.boxes.size(), 1u);  // the RIC check's message only
    // rfind with start 0 is a starts-with test: the message opens with the zone and the held text.
    EXPECT_EQ(dialogs.boxes[0].text.rfind("zone 7 NC RIC holds \"20971520\"", 0), 0u);
    EXPECT_NE(dialogs.boxes[0].text.find("Nothing was saved."), std::string::npos);
  }
  // A refused save creates no new file and leaves the existing one unchanged.
  EXPECT_FALSE(PathExists(tmp.Path("new.VI10")));
  EXPECT_EQ(ReadWholeFile(existing), kept);
  EXPECT_EQ(w().EEpromImage, packed);
  // The file name box stays empty because no save succeeded and GoodFile never names the file.
  EXPECT_EQ(w().txtFileName.text(), "");
}

// After New, Save on the untitled window asks with the last file's folder and name filled in; with
// no queued answer the dialog is cancelled.
TEST_F(FilesTest, SaveAfterNewAsksWithThePreviousFile) {
  const std::string path = tmp.Path("site.VI10");
  SaveAs(path);
  const std::string saved = ReadWholeFile(path);
  w().MenuFileNew_Click();
  EXPECT_EQ(w().txtFileName.text(), "");
  w().txtNOMsg[0].setText("changed");
  w().MenuFileSave_Click();  // the dialog is cancelled
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  const FileRequest& r = dialogs.fileRequests[1];
  EXPECT_EQ(Fields(r), (Strings{"Save Configuration File", Folder(), "site.VI10", kVI10Filter}));
  // The cancelled save leaves the earlier file's bytes unchanged.
  EXPECT_EQ(ReadWholeFile(path), saved);
  EXPECT_EQ(w().txtFileName.text(), "");
  EXPECT_TRUE(dialogs.boxes.empty());
}

// After Open, Save writes back to the opened file: the only file request is the Open's.
TEST_F(FilesTest, SaveAfterOpenWritesBackWithoutADialog) {
  const std::string path = GoodFile("site.VI10");
  OpenFile(path);
  w().txtNOMsg[0].setText("Written back");
  w().MenuFileSave_Click();
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  w().MenuFileNew_Click();
  // Reading the file after New shows the edit was written to it.
  w().ReadProfile(path);
  EXPECT_EQ(w().txtNOMsg[0].text(), "Written back");
  EXPECT_TRUE(dialogs.boxes.empty());
}

// With nothing queued both dialogs are cancelled; the Open request is filled with the remembered
// folder and name and a filter for both extensions.
TEST_F(FilesTest, CancelledDialogsChangeNothing) {
  w().LastPath = "/configs/";
  w().LastFileName = "site.VI10";
  w().txtFileName.setText("site.VI10");
  const WindowState before = State();
  w().MenuFileOpen_Click();
  w().MenuFileSaveAs_Click();
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  const FileRequest& open = dialogs.fileRequests[0];
  EXPECT_EQ(Fields(open), (Strings{"Open Configuration File", "/configs/", "site.VI10",
                                   "Lumacor Configuration Files (*.VI10;*.LC5)|*.VI10;*.LC5"}));
  EXPECT_EQ(dialogs.fileRequests[1].title, "Save Configuration File");
  EXPECT_TRUE(State() == before);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Each Do command returns its outcome: whether it was done, cancelled or failed, and what kind of
// failure.
TEST_F(FilesTest, FileCommandsReturnTheirOutcome) {
  const std::string good = GoodFile("good.VI10");
  const std::string bad = tmp.Path("bad.VI10");
  { std::ofstream(bad) << "[EEprom]\r\nContents=00GG\r\n"; }
  struct Case {
    const char* name;
    std::optional<std::string> chosen;  // none: the dialog is cancelled
    // A member function pointer lets each table row name the command it runs.
    CommandOutcome (frmMain::*command)();
    CommandResult result;
    FailureKind kind;
  };
  const Case cases[] = {
      {"open", good, &frmMain::DoOpen, CommandResult::Done, FailureKind::None},
      {"open, cancelled", std::nullopt, &frmMain::DoOpen, CommandResult::Cancelled,
       FailureKind::None},
      {"open, bad file", bad, &frmMain::DoOpen, CommandResult::Failed,
       FailureKind::FileUnreadable},
      {"save as", tmp.Path("new.VI10"), &frmMain::DoSaveAs, CommandResult::Done,
       FailureKind::None},
      {"save as, no folder", tmp.Path("missing/new.VI10"), &frmMain::DoSaveAs,
       CommandResult::Failed, FailureKind::FileUnwritable},
      {"report", tmp.Path("report.txt"), &frmMain::DoReport, CommandResult::Done,
       FailureKind::None},
      {"report, no folder", tmp.Path("missing/report.txt"), &frmMain::DoReport,
       CommandResult::Failed, FailureKind::FileUnwritable},
      {"report, cancelled", std::nullopt, &frmMain::DoReport, CommandResult::Cancelled,
       FailureKind::None},
      {"new", std::nullopt, &frmMain::DoNew, CommandResult::Done, FailureKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any answer left by the previous case is dropped, so an absent choice means a cancelled
    // dialog.
    dialogs.files.clear();
    if (c.chosen) dialogs.files.push_back(*c.chosen);
    const CommandOutcome outcome = (w().*c.command)();
    EXPECT_EQ(outcome.result, c.result) << outcome.text;
    EXPECT_EQ(outcome.kind, c.kind) << outcome.text;
  }
  // Checked after the table, since this invalid value would make every later save fail.
  w().txtNCRIC[4].setText("20450600");  // does not fit a RIC's seven digits
  dialogs.files.assign(1, tmp.Path("invalid.VI10"));
  EXPECT_EQ(w().DoSaveAs().kind, FailureKind::InvalidSettings);
}

// Copying the VI10 file under a .LC5 name gives a file that opens as the other model.
TEST_F(FilesTest, OpenEnablesWriteOnlyForAConnectedUnlockedUnit) {
  const std::string same = GoodFile("site.VI10");
  const std::string other = tmp.Path("site.LC5");
  std::filesystem::copy_file(same, other);
  struct Case {
    std::string path;
    bool connected, locked;
    bool enabled, connectedAfter;
  };
  // The other model's file switches the model, which drops the connection.
  for (const Case& c :
       {Case{same, true, false, true, true}, Case{same, true, true, false, true},
        Case{same, false, false, false, false}, Case{other, true, false, false, false}}) {
    SCOPED_TRACE(c.path + (c.connected ? " connected" : "") + (c.locked ? " locked" : ""));
    Open(MakeDevice("none"));
    w().UnitConnected = c.connected;
    w().WriteLocked = c.locked;
    // Disabled first, so an enabled button afterwards can only come from the Open.
    w().cmdPut.setEnabled(false);
    OpenFile(c.path);
    EXPECT_EQ(w().cmdPut.enabled(), c.enabled);
    EXPECT_EQ(w().UnitConnected, c.connectedAfter);
  }
}

// A file with a byte-order mark, or with lone CR line ends, opens as the same
// configuration; saving it back keeps one "Version" section and one mark.
TEST_F(FilesTest, ByteOrderMarkAndLoneCrLineEndsOpenAndSaveBack) {
  w().txtNOMsg[2].setText("Back door");
  const std::string good = ReadWholeFile(GoodFile("good.VI10"));
  const EEprom eeprom = w().EEpromImage;
  // Dropping every LF leaves lone CR line ends.
  std::string crOnly;
  for (char c : good)
    if (c != '\n') crOnly += c;
  struct Case {
    const char* name;
    std::string content;
    size_t marks;
  };
  // The second field is how many byte-order marks the saved file should start with.
  for (const Case& c : {Case{"mark.VI10", "\xEF\xBB\xBF" + good, 1},
                        Case{"cr.VI10", crOnly, 0}}) {
    SCOPED_TRACE(c.name);
    Open(MakeDevice("none"));
    const std::string path = tmp.Path(c.name);
    std::ofstream(path, std::ios::binary) << c.content;
    OpenFile(path);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts()[0];
    EXPECT_EQ(w().EEpromImage, eeprom);
    EXPECT_EQ(w().txtNOMsg[2].text(), "Back door");
    w().MenuFileSave_Click();
    const std::string saved = ReadWholeFile(path);
    // Saving writes the good file's bytes, with CR LF line ends again, keeping exactly one mark
    // only if the opened file had one.
    EXPECT_EQ(saved, std::string(c.marks ? "\xEF\xBB\xBF" : "") + good);
  }
}

// Exit closes the window through the view, which asks the window first:
// unsaved changes are asked about, Cancel keeps the window open.
TEST_F(FilesTest, ExitAsksOnlyAboutUnsavedChanges) {
  // CloseWindow is set to a lambda that counts only the closes that Form_QueryUnload allows.
  int closed = 0;
  w().CloseWindow = [&] {
    if (w().Form_QueryUnload()) ++closed;
  };
  // With no changes Exit closes at once and asks nothing.
  w().MenuFileExit_Click();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(dialogs.boxes.empty());
  w().txtNOMsg[0].setText("unsaved");
  // Cancel keeps the window open after a single question naming the untitled window.
  dialogs.answers = {Answer::Cancel};
  w().MenuFileExit_Click();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Save changes to Untitled?"});
  // Discard lets the window close without saving.
  dialogs.answers = {Answer::Discard};
  w().MenuFileExit_Click();
  EXPECT_EQ(closed, 2);
}

// A file whose real place is outside (the web page's browser) counts as
// saved only when that place took it: a refusal is a failed save that leaves
// the window and the file as they were; an accepted save hands over exactly
// the bytes that the file then holds.
TEST_F(FilesTest, ASaveCountsOnlyWhenItsOutsidePlaceTookTheFile) {
  // The destructor clears the delivery hook even when an ASSERT leaves the test early, so later
  // tests do not see it.
  struct DeliveryScope {
    ~DeliveryScope() { FileDelivery() = nullptr; }
  } scope;
  const std::string existing = GoodFile("kept.VI10");
  const std::string kept = ReadWholeFile(existing);
  w().txtVer[1].setText("changed since");
  std::vector<std::pair<std::string, std::string>> handed;
  std::string answer = "the browser did not write it";
  // The hook gets the path and the bytes and returns an error text; a non-empty text means the
  // outside place refused the file.
  FileDelivery() = [&](const std::string& path, const std::string& bytes) {
    handed.emplace_back(path, bytes);
    return answer;
  };

  const WindowState before = State();
  // The modified flag is not part of WindowState, so it is compared on its own.
  const bool modifiedBefore = w().Modified();
  SaveAs(existing);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, existing);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].icon, Icon::Critical);
  EXPECT_NE(dialogs.boxes[0].text.find("the browser did not write it"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(existing), kept);
  EXPECT_TRUE(State() == before);
  EXPECT_EQ(w().Modified(), modifiedBefore);
  // Only kept.VI10 remains in the folder.
  EXPECT_EQ(tmp.Entries(), 1u);  // no temporary file left beside it

  // An empty answer from the hook means the outside place took the file.
  answer.clear();
  dialogs.boxes.clear();
  SaveAs(existing);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_TRUE(dialogs.boxes.empty());
  // The file holds exactly the bytes that were handed over, and they differ from before because of
  // the version line edit.
  EXPECT_EQ(ReadWholeFile(existing), handed[1].second);
  EXPECT_NE(handed[1].second, kept);
  EXPECT_EQ(w().LastFileName, "kept.VI10");
  EXPECT_FALSE(w().Modified());
}

// Temporary files that cut-off saves left in a folder go at the next save or
// open in that folder, or at start in the folder of the last file, whichever
// file of the folder they were saving: only ordinary files named as the
// program names them and untouched for a minute (a save under way stays).
TEST_F(FilesTest, LeftOverSavesOfAnyFileGoAtTheNextSaveOpenOrStart) {
  namespace fs = std::filesystem;
  // Each case is a file name, whether it is dated back five minutes, and whether it should be
  // removed.
  struct Case {
    const char* name;
    bool old;
    bool removed;
  };
  // Removed: a leading dot, a file name with either extension, two numeric parts and ".tmp", when
  // old. Kept: the same name but new, a non-numeric part, no leading dot, a trailing "~", an empty
  // file name, and an unrelated dot file.
  const Case cases[] = {
      {".site.VI10.123.4.tmp", true, true},   {".site.LC5.9.1.tmp", true, true},
      {".site.VI10.123.5.tmp", false, false}, {".site.VI10.x.4.tmp", true, false},
      {"site.VI10.123.4.tmp", true, false},   {".site.VI10.123.4.tmp~", true, false},
      {"..123.4.tmp", true, false},           {".notes.txt", true, false}};
  const std::string other = GoodFile("other.VI10");
  // A map runs the three ways in key order: open, save, start.
  const std::map<std::string, std::function<void()>> ways = {
      {"save", [&] { SaveAs(other); }},
      {"open", [&] { OpenFile(other); }},
      {"start",
       [&] {
         // Start cleans the folder saved as the last Path setting, so the setting is written
         // before the window starts.
         settings.SaveSetting("ZU10-Zez", "Settings", "Path", Folder());
         Open(NewDevice());
       }},
  };
  for (const auto& [way, run] : ways) {
    SCOPED_TRACE(way);
    // Five minutes back is past the one-minute age that protects a save under way.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const Case& c : cases) {
      { std::ofstream(NativePath(tmp.Path(c.name))) << "partial"; }
      if (c.old) fs::last_write_time(NativePath(tmp.Path(c.name)), old);
    }
    // A folder named as ours is not a file of ours. (Windows' C library
    // cannot date a folder back; there it is only as new as it is.)
    fs::create_directories(NativePath(tmp.Path(".dir.VI10.1.2.tmp")));
    std::error_code dated;
    // The error_code overload keeps a folder that cannot be dated back from throwing.
    fs::last_write_time(NativePath(tmp.Path(".dir.VI10.1.2.tmp")), old, dated);
    run();
    for (const Case& c : cases)
      EXPECT_EQ(fs::exists(NativePath(tmp.Path(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(NativePath(tmp.Path(".dir.VI10.1.2.tmp"))));
    // The real configuration file is never removed with the leftovers.
    EXPECT_TRUE(fs::is_regular_file(NativePath(other)));
    // The remaining files are removed so each way starts from the same set.
    for (const Case& c : cases) fs::remove(NativePath(tmp.Path(c.name)));
  }
}

// A save dialog that answers nothing is a cancel: Save of an untitled
// window, Save As and the report then write nothing, hand nothing to the
// file's outside place, say nothing, and leave the window unsaved as it was.
TEST_F(FilesTest, ASaveDialogThatAnswersNothingChangesNothingAndSaysNothing) {
  struct DeliveryScope {
    ~DeliveryScope() { FileDelivery() = nullptr; }
  } scope;
  int handed = 0;
  // The hook counts deliveries and accepts them, so any file handed over would show in the count.
  FileDelivery() = [&](const std::string&, const std::string&) {
    ++handed;
    return std::string();
  };
  struct Case {
    const char* name;
    // Titled cases open a file first, so the window names one before the edit.
    bool titled;  // the window already names a file
    CommandOutcome (frmMain::*command)();
    // The menu handler returns no outcome, so only the command's outcome is checked.
    void (frmMain::*click)();
  };
  const Case cases[] = {
      {"save, untitled", false, &frmMain::DoSave, &frmMain::MenuFileSave_Click},
      {"save as, untitled", false, &frmMain::DoSaveAs, &frmMain::MenuFileSaveAs_Click},
      {"save as, titled", true, &frmMain::DoSaveAs, &frmMain::MenuFileSaveAs_Click},
      {"report", false, &frmMain::DoReport, &frmMain::MenuFileReport_Click},
      {"report, titled", true, &frmMain::DoReport, &frmMain::MenuFileReport_Click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Discard answers the save-changes question that New asks about the previous case's edit.
    dialogs.answers = {Answer::Discard};  // the last case's changes
    w().MenuFileNew_Click();
    if (c.titled) OpenFile(GoodFile("site.VI10"));
    // No answer is left queued for a question the command under test might ask.
    dialogs.answers.clear();
    ASSERT_FALSE(w().Modified());
    ASSERT_EQ(w().txtFileName.text().empty(), !c.titled);
    w().txtNOMsg[0].setText(std::string("unsaved ") + c.name);
    ASSERT_TRUE(w().Modified());
    const WindowState before = State();
    const std::string reportName = w().LastReportName, reportPath = w().LastReportPath;
    const size_t entries = tmp.Entries();
    dialogs.boxes.clear();
    dialogs.fileRequests.clear();
    handed = 0;

    // A queued nullopt is a dialog that answers nothing, as opposed to an empty queue.
    dialogs.files.assign(1, std::nullopt);
    const CommandOutcome outcome = (w().*c.command)();
    EXPECT_EQ(outcome.result, CommandResult::Cancelled) << outcome.text;
    // A second nullopt for the menu click, which asks the dialog again.
    dialogs.files.assign(1, std::nullopt);
    (w().*c.click)();

    // Both the command and the click opened a file request, and both were cancelled.
    EXPECT_EQ(dialogs.fileRequests.size(), 2u) << "each asked where to save";
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text;
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(tmp.Entries(), entries);
    EXPECT_TRUE(State() == before);
    EXPECT_TRUE(w().Modified());
    // The report's remembered name and folder stay as they were.
    EXPECT_EQ(w().LastReportName, reportName);
    EXPECT_EQ(w().LastReportPath, reportPath);
  }
}

}  // namespace
}  // namespace zu10::test
