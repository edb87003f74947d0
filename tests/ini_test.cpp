/*
 * Tests the INI model. Parse splits text into lines on CR, LF or CRLF, Set changes only the line
 * it must, Get looks a key up, and Serialise writes everything back with CRLF. Load, Save and
 * ReadWholeFile reach the disk. Save writes a temporary file next to the target and puts it in the
 * target's place, following links and keeping the target's permissions. They refuse anything but
 * ordinary files, and Save removes stale temporaries from earlier saves. Every disk test works
 * inside its own TempDir, and counting its entries shows that nothing was left behind.
 */
#include "files/Ini.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "TempDir.h"
#include "TestSupport.h"
#include "files/TextFile.h"
#include "ports/SystemText.h"

namespace zu10 {
namespace {

namespace fs = std::filesystem;

// One edit per row: the input text, the arguments to Set and the exact text Serialise must give;
// name becomes the test's name.
struct SetCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

class IniSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSetTest, EditsOnlyWhatItMust) {
  const SetCase& c = GetParam();
  IniFile ini = IniFile::Parse(c.before);
  ini.Set(c.section, c.key, c.value);
  EXPECT_EQ(ini.Serialise(), c.after);
}

// The rows show these rules. Section and key match without regard to case and the key is trimmed,
// but the rewritten line keeps the key's own spelling. A missing key goes after the section's last
// non-blank line. A missing section is appended, and an unterminated last line first gets its
// CRLF. A lone CR ends a line, so "\n\r" is two line ends and an empty line. A byte order mark is
// skipped for matching and written once.
INSTANTIATE_TEST_SUITE_P(
    Ini, IniSetTest,
    ::testing::Values(
        SetCase{"NewFile", "", "S", "K", "V", "[S]\r\nK=V\r\n"},
        SetCase{"ReplacesInPlaceWhateverTheCase",
                "[a]\r\nx=1\r\n; note\r\n[B]\r\n  Key = old \r\ny=2\r\n", "b", "KEY", "new",
                "[a]\r\nx=1\r\n; note\r\n[B]\r\nKey=new\r\ny=2\r\n"},
        SetCase{"MissingKeyEndsItsSection", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "a", "z", "3",
                "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        SetCase{"MissingKeyInLastSection", "[A]\r\nx=1\r\n", "A", "y", "", "[A]\r\nx=1\r\ny=\r\n"},
        SetCase{"MissingSectionEndsFile", "top=1\r\n[A]\r\nx=1", "C", "k", "v",
                "top=1\r\n[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
        SetCase{"KeyOutsideSectionsIsNotTheSectionsKey", "k=0\r\n[S]\r\n", "S", "k", "1",
                "k=0\r\n[S]\r\nk=1\r\n"},
        SetCase{"LineFeedFileGetsCrLf", "[A]\nx=1\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        SetCase{"LoneCrEndsALine", "[A]\rx=1\r[B]\ry=2", "B", "y", "3",
                "[A]\r\nx=1\r\n[B]\r\ny=3\r\n"},
        SetCase{"MixedLineEnds", "[A]\r\nx=1\ry=2\n\rz=3", "A", "y", "9",
                "[A]\r\nx=1\r\ny=9\r\n\r\nz=3\r\n"},
        SetCase{"ByteOrderMarkSkippedAndKeptOnce", "\xEF\xBB\xBF[Version]\r\nk=1\r\n",
                "version", "K", "2", "\xEF\xBB\xBF[Version]\r\nk=2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys before the first section belong to no section, and ';' lines are comments. A second section
// whose name differs only in case is not merged with the first, so "later" is not found. An empty
// value is "" rather than nullopt. Values are trimmed on both sides.
TEST(IniTest, FindsValuesLikeTheProfileFunctions) {
  IniFile ini = IniFile::Parse(
      "k=outside\r\n[General]\r\n  Version Line 0 =  v 1.2  \r\n;k=comment\r\nempty=\r\n"
      "[general]\r\nlater=1\r\n[Other]\r\nk=other\r\n");
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  for (const Case& c : std::initializer_list<Case>{{"GENERAL", "version line 0", "v 1.2"},
                                                   {"General", "empty", ""},
                                                   {"General", "k", std::nullopt},
                                                   {"General", ";k", std::nullopt},
                                                   {"General", "later", std::nullopt},
                                                   {"Missing", "k", std::nullopt},
                                                   {"other", "K", "other"}})
    EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniTest, ValuesAreCutAtTheBufferSize) {
  IniFile ini;
  // The value is five characters over the limit; Get then gives back exactly kMaxValue characters.
  ini.Set("S", "k", std::string(IniFile::kMaxValue + 5, 'A'));
  EXPECT_EQ(ini.Get("S", "k")->size(), IniFile::kMaxValue);
}

TEST(IniTest, RefusesTextThatWouldBreakTheFile) {
  IniFile ini = IniFile::Parse("[S]\r\nk=1\r\n");
  const std::string before = ini.Serialise();
  // The refused inputs are a line end in a value, '=' in a key, ']' in a section name and a blank
  // key.
  EXPECT_THROW(ini.Set("S", "k", "1\r\n[T]"), ZuError);
  EXPECT_THROW(ini.Set("S", "a=b", "1"), ZuError);
  EXPECT_THROW(ini.Set("S]x", "k", "1"), ZuError);
  EXPECT_THROW(ini.Set("S", " ", "1"), ZuError);
  // Each refused Set throws before it changes anything, so the text is still byte for byte the
  // same.
  EXPECT_EQ(ini.Serialise(), before);
}

// A value with a line end is refused as the value of its key, and the line
// end is named as such.
TEST(IniTest, ValueWithALineEndIsNamedAsAValue) {
  IniFile ini;
  for (const char* value : {"a\rb", "a\nb"}) {
    try {
      ini.Set("General", "Version Line 1", value);
      ADD_FAILURE() << "accepted";
    } catch (const ZuError& e) {
      // The message names the key and is the same for CR and for LF.
      EXPECT_EQ(std::string(e.what()),
                "The value of \"Version Line 1\" holds a line end, which an INI file cannot "
                "carry in a value");
    }
  }
}

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return tmp.Path(name); }
  test::TempDir tmp;
};

TEST_F(IniFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
  const std::string path = Path("a.ini");
  { std::ofstream(NativePath(path), std::ios::binary) << "[Old]\nk=1\n"; }
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Mode 0640 is set before the load, and the replacement file must carry the same bits.
  fs::permissions(NativePath(path), perms);
  IniFile ini = IniFile::Load(path);
  ini.Set("New", "k", "2");
  ini.Save(path);
  EXPECT_EQ(ReadWholeFile(path), "[Old]\r\nk=1\r\n[New]\r\nk=2\r\n");
#ifndef _WIN32  // Windows keeps no POSIX permission bits
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, perms);
#endif
  EXPECT_EQ(tmp.Entries(), 1u);  // no temporary file left behind
}

#ifdef _WIN32
// A file with the read-only attribute is refused, not replaced.
TEST_F(IniFileTest, SaveRefusesAReadOnlyFile) {
  // The name holds a non-ASCII character, so the read-only refusal is also checked through UTF-8
  // path conversion.
  const std::string path = Path("locked é.ini");
  { std::ofstream(NativePath(path), std::ios::binary) << "[A]\n"; }
  fs::permissions(NativePath(path), fs::perms::owner_write | fs::perms::group_write |
                                        fs::perms::others_write, fs::perm_options::remove);
  EXPECT_THROW(IniFile::Parse("[B]").Save(path), ZuError);
  EXPECT_EQ(ReadWholeFile(path), "[A]\n");
  EXPECT_EQ(tmp.Entries(), 1u);
  // Write permission is given back so that the file is writable again when the test ends.
  fs::permissions(NativePath(path), fs::perms::owner_write, fs::perm_options::add);
}
#else
TEST_F(IniFileTest, SaveFollowsALinkAndReplacesItsTarget) {
  const std::string target = Path("target.ini"), link = Path("link.ini");
  { std::ofstream(target) << "[A]\n"; }
  // The link's target is relative; Save must write through to target.ini and leave link.ini a
  // link.
  fs::create_symlink("target.ini", link);
  IniFile::Parse("[B]").Save(link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(target), "[B]\r\n");
}
#endif

// Names outside ASCII are UTF-8 in the program and reach the system whole.
TEST_F(IniFileTest, NamesWithAccentsSaveAndLoad) {
  const std::string path = Path("Site é ß.ini");
  IniFile::Parse("[A]\nk=1\n").Save(path);
  // The u8 path compares the name on disk with the UTF-8 bytes the program used.
  EXPECT_TRUE(fs::is_regular_file(tmp.dir() / fs::path(u8"Site é ß.ini")));
  EXPECT_TRUE(PathExists(path));
  EXPECT_EQ(IniFile::Load(path).Serialise(), "[A]\r\nk=1\r\n");
  IniFile::Parse("[A]\nk=2\n").Save(path);
  EXPECT_EQ(ReadWholeFile(path), "[A]\r\nk=2\r\n");
  EXPECT_EQ(tmp.Entries(), 1u);
}

TEST_F(IniFileTest, FailedSavesLeaveWhatWasThere) {
  // A folder named like an INI file. A missing parent folder and a folder in place of the file
  // both make Save throw, and afterwards the folder is the only entry.
  fs::create_directory(tmp.dir() / "folder.ini");
  for (const std::string& path : {Path("missing/a.ini"), Path("folder.ini")})
    EXPECT_THROW(IniFile::Parse("[A]").Save(path), ZuError) << path;
  EXPECT_TRUE(fs::is_directory(tmp.dir() / "folder.ini"));
  EXPECT_EQ(tmp.Entries(), 1u);
  EXPECT_THROW(IniFile::Load(Path("folder.ini")), ZuError);
  EXPECT_THROW(IniFile::Load(Path("none.ini")), ZuError);
}

#ifndef _WIN32  // FIFOs, devices and links as POSIX systems have them
// Runs what on another thread. Should it block on the FIFO (opening it waits
// for a writer), the FIFO's other end is opened to release it and the test
// fails instead of hanging.
template <class F>
void WithoutWaitingOn(const std::string& fifo, F what) {
  // launch::async runs what on its own thread, so a blocked open can be detected here.
  auto done = std::async(std::launch::async, what);
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "waited on the FIFO " << fifo;
    // Opening the FIFO read-write and without blocking supplies the other end its blocked open is
    // waiting for. The descriptor stays open until the worker has finished.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    done.wait();
    if (fd >= 0) ::close(fd);
  }
  // get rethrows anything what threw, so a failed expectation is not lost on the worker thread.
  done.get();
}

// Only ordinary files are read or replaced; anything else is refused at once,
// before a byte is read (a device is not read to the size limit).
TEST_F(IniFileTest, OnlyOrdinaryFilesAreReadOrReplaced) {
  const std::string fifo = Path("fifo.ini"), folder = Path("folder.ini"), link = Path("zero.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  // The link leads to an endless device; replace is false for it, so only Load is tried.
  fs::create_symlink("/dev/zero", link);
  struct Case {
    std::string path;
    const char* reason;
    bool replace;
  };
  for (const Case& c : {Case{fifo, "it is a FIFO, not an ordinary file", true},
                        Case{folder, "it is a folder, not an ordinary file", true},
                        Case{link, "it is a device, not an ordinary file", false}}) {
    SCOPED_TRACE(c.path);
    WithoutWaitingOn(fifo, [&] {
      try {
        IniFile::Load(c.path);
        ADD_FAILURE() << "read";
      } catch (const ZuError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
      }
      // Only the FIFO and the folder rows go on to Save.
      if (!c.replace) return;
      try {
        IniFile::Parse("[A]").Save(c.path);
        ADD_FAILURE() << "replaced";
      } catch (const ZuError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
      }
    });
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(folder));
  // The FIFO, the folder and the link are the only entries, so the refused saves left no temporary
  // file behind.
  EXPECT_EQ(tmp.Entries(), 3u);
}

// Saving follows a whole chain of links and replaces the file at its end; a
// link that leads to nothing is refused by name, for reading and saving.
TEST_F(IniFileTest, SaveFollowsAChainOfLinksAndRefusesADanglingOne) {
  const std::string real = Path("real.ini"), l1 = Path("l1.ini"), l2 = Path("l2.ini");
  { std::ofstream(real) << "[A]\n"; }
  fs::create_symlink("real.ini", l1);
  // l1 is an absolute path, so the chain mixes an absolute link target with a relative one.
  fs::create_symlink(l1, l2);  // absolute
  IniFile::Parse("[B]").Save(l2);
  EXPECT_TRUE(fs::is_symlink(l2));
  EXPECT_TRUE(fs::is_symlink(l1));
  EXPECT_EQ(ReadWholeFile(real), "[B]\r\n");
  EXPECT_EQ(ReadWholeFile(l2), "[B]\r\n");

  fs::remove(real);
  // Whether saving to l1 or to l2, the message names l1, the link whose target is missing, and
  // gives that target as the link holds it.
  const std::string refused = "the link \"" + l1 + "\" leads to \"real.ini\", which does not exist";
  for (const std::string& path : {l1, l2}) {
    SCOPED_TRACE(path);
    try {
      IniFile::Parse("[C]").Save(path);
      ADD_FAILURE() << "saved";
    } catch (const ZuError& e) {
      EXPECT_EQ(std::string(e.what()), refused);
    }
    try {
      ReadWholeFile(path);
      ADD_FAILURE() << "read";
    } catch (const ZuError& e) {
      EXPECT_EQ(std::string(e.what()), refused);
    }
  }
  EXPECT_FALSE(fs::exists(real));
  EXPECT_EQ(tmp.Entries(), 2u);

  fs::remove(l1);
  // A loop of two links must make Save throw instead of following the links for ever.
  fs::create_symlink("l2.ini", l1);  // l1 -> l2 -> l1
  EXPECT_THROW(IniFile::Parse("[C]").Save(l2), ZuError);
}

#endif

// A save removes the temporary files that interrupted saves left in its
// folder, its own file's and another file's (".b.ini"; ".a.ini.123" for the
// name with two numbers), and nothing else: not one named otherwise, not one
// younger than a minute (a save under way).
TEST_F(IniFileTest, SaveRemovesOnlyOurOwnOldLeftOvers) {
  // Five minutes back, which is past the one-minute age under which a temporary file is treated as
  // a save still running.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  struct Case {
    const char* name;
    bool old;
    bool removed;
  };
  // Removed are old names of the form dot, file name, then two numbers and ".tmp", for this file
  // or another, and the form with three numbers, where the first belongs to the name. Kept are a
  // fresh one, a non-numeric part, a trailing '~' and a name without the leading dot.
  const Case cases[] = {{".a.ini.123.4.tmp", true, true},  {".a.ini.123.5.tmp", false, false},
                        {".a.ini.x.4.tmp", true, false},   {".a.ini.123.4.tmp~", true, false},
                        {".b.ini.123.4.tmp", true, true},  {"a.ini.123.4.tmp", true, false},
                        {".a.ini.123.4.5.tmp", true, true}};
  for (const Case& c : cases) {
    { std::ofstream(Path(c.name)) << "partial"; }
    if (c.old) fs::last_write_time(Path(c.name), old);
  }
  // Saving a.ini is what runs the clean-up of its folder.
  IniFile::Parse("[A]").Save(Path("a.ini"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(Path(c.name)), !c.removed) << c.name;
  EXPECT_EQ(ReadWholeFile(Path("a.ini")), "[A]\r\n");
}

TEST_F(IniFileTest, ReadingStopsAtTheSizeLimit) {
  { std::ofstream(NativePath(Path("big.ini")), std::ios::binary) << "[A]\n"; }
  // The file is exactly four bytes: a limit of 4 reads it whole, and a limit of 3 throws rather
  // than cutting the text short.
  EXPECT_EQ(ReadWholeFile(Path("big.ini"), 4), "[A]\n");
  EXPECT_THROW(ReadWholeFile(Path("big.ini"), 3), ZuError);
}

}  // namespace
}  // namespace zu10
