#include "errors/ErrorReporter.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "TestSupport.h"
#include "ports/SystemText.h"

namespace zu10 {
namespace {

class ErrorsTest : public test::ReporterFixture {};

TEST_F(ErrorsTest, GuardReportsWithModuleAndProcedure) {
  EXPECT_FALSE(Guard("frmMain", "PackEEprom", [] { throw ZuError(kErrOverflow, "Overflow"); }));
  EXPECT_TRUE(Guard("frmMain", "PackEEprom", [] {}));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].module, "frmMain");
  EXPECT_EQ(reports()[0].procedure, "PackEEprom");
  EXPECT_EQ(reports()[0].error.number, kErrOverflow);
  EXPECT_FALSE(reports()[0].asked);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ErrorsTest, HandlerRetriesTheFailingStepOnYes) {
  int attempts = 0, after = 0;
  dialogs.answers = {Answer::Yes, Answer::Yes};
  Handler h("frmMain", "cmdGet_Click");
  bool ok = h.Step([&] {
    if (++attempts < 3) throw std::runtime_error("not yet");
  });
  if (ok) h.Step([&] { ++after; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].buttons, Buttons::YesNo);
}

TEST_F(ErrorsTest, HandlerEndsOnNo) {
  int attempts = 0;
  Handler h("frmMain", "cmdPut_Click");
  EXPECT_FALSE(h.Step([&] {
    ++attempts;
    throw std::out_of_range("x");
  }));
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(reports().back().error.number, kErrRange);
  EXPECT_TRUE(reports().back().asked);
}

TEST_F(ErrorsTest, LogLineHasTimeAndGoesToTheFile) {
  auto dir = std::filesystem::temp_directory_path() / "zu10-errors-test";
  std::filesystem::remove_all(dir);
  auto path = (dir / "sub" / "Ovix.dbg").string();
  std::string line;
  {
    ErrorReporter r(&dialogs, &clock, path);
    line = r.log("+++ Program started");
    EXPECT_EQ(line, TimeOfDay(clock.now) + " +++ Program started");
    EXPECT_EQ(r.log("plain", false), " plain");
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, line);
  }  // the log file is closed before its folder goes (Windows keeps open files)
  std::filesystem::remove_all(dir);
}

// A log file that cannot be opened (its folder is an ordinary file) costs
// nothing else: the line is still composed and kept, the error is recorded
// and the user is still asked.
TEST_F(ErrorsTest, UnopenableLogFileNeverStopsTheProgram) {
  test::TempDir temp;
  std::ofstream(temp.Path("file")) << "not a folder\n";
  ErrorReporter r(&dialogs, &clock, temp.Path("file") + "/Ovix.dbg");
  EXPECT_EQ(r.log("x", false), " x");
  dialogs.answers.push_back(Answer::Yes);
  EXPECT_TRUE(r.ReportErrorAndAsk({1, "d", "s"}, 0, "frmMain", "X"));
  ASSERT_EQ(r.reports().size(), 1u);
  EXPECT_EQ(r.reports()[0].procedure, "X");
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(r.lines().front(), " x");
  EXPECT_EQ(temp.Entries(), 1u);
}

// A long run keeps only the latest lines in memory, never fewer than the
// kept number, the newest last.
TEST_F(ErrorsTest, LinesInMemoryStayBoundedInALongRun) {
  ErrorReporter r(&dialogs, &clock, "");
  const std::size_t kept = ErrorReporter::kKeptLines;
  for (std::size_t i = 0; i < 5 * kept; ++i) {
    r.log(std::to_string(i), false);
    ASSERT_LE(r.lines().size(), 2 * kept);
  }
  ASSERT_GE(r.lines().size(), kept);
  EXPECT_EQ(r.lines().back(), " " + std::to_string(5 * kept - 1));
  EXPECT_EQ(r.lines().front(), " " + std::to_string(5 * kept - r.lines().size()));
}

// Past the limit the log becomes NAME.1 (one old file only), whether it was
// already too long at start or grows too long during a run.
TEST_F(ErrorsTest, LogFileIsRotatedToOneOlderFileOverTheLimit) {
  test::TempDir temp;
  const std::string path = temp.Path("Ovix.dbg");
  std::ofstream(path + ".1") << "oldest\n";
  std::ofstream(path, std::ios::binary) << std::string(ErrorReporter::kLogLimit + 1, 'x');
  {
    ErrorReporter r(&dialogs, &clock, path);
    r.log("fresh", false);
  }
  EXPECT_EQ(std::filesystem::file_size(path + ".1"), ErrorReporter::kLogLimit + 1);
  EXPECT_EQ(std::filesystem::file_size(path), std::string(" fresh\n").size());

  ErrorReporter r(&dialogs, &clock, path);
  const std::string line(1000, 'y');
  for (std::uintmax_t i = 0; i <= ErrorReporter::kLogLimit / line.size(); ++i) r.log(line, false);
  r.log("after", false);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), ErrorReporter::kLogLimit + line.size() + 2);
  EXPECT_LT(std::filesystem::file_size(path), ErrorReporter::kLogLimit);
  EXPECT_EQ(temp.Entries(), 2u);
}

#ifndef _WIN32
// A log path naming something other than an ordinary file is never opened
// (a FIFO would block the program).
TEST_F(ErrorsTest, LogPathThatIsNotAnOrdinaryFileIsLeftAlone) {
  test::TempDir temp;
  ASSERT_EQ(mkfifo(temp.Path("fifo").c_str(), 0600), 0);
  // A reader already waits on the FIFO, so that a reporter that opened it
  // would not block but write where this test sees it.
  const int reader = open(temp.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const std::string& path : {temp.Path("fifo"), temp.Path("")}) {
    ErrorReporter r(&dialogs, &clock, path);
    EXPECT_EQ(r.log("x", false), " x");
  }
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "the reporter wrote into the FIFO";
  close(reader);
  EXPECT_EQ(temp.Entries(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path("")));
}

#endif

// Without a usable home the data folder is the account's home or nothing,
// never the current folder.
TEST(ErrorsLogPath, DefaultLogPathIsNeverRelative) {
#ifdef _WIN32
  const char* names[] = {"LOCALAPPDATA", "APPDATA"};
  const char* home = "C:\\Users\\someone\\AppData\\Local";
  const std::string expected = "C:\\Users\\someone\\AppData\\Local\\ZU10-Zez\\Ovix.dbg";
  const auto absolute = [](const std::string& p) { return NativePath(p).is_absolute(); };
#else
  const char* names[] = {"HOME", "XDG_DATA_HOME"};
  const char* home = "/home/someone";
  const std::string expected = "/home/someone/.local/share/ZU10-Zez/Ovix.dbg";
  const auto absolute = [](const std::string& p) { return p[0] == '/'; };
#endif
  std::string saved[2];
  bool had[2];
  for (int i = 0; i < 2; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  for (const char* folder : {"", ".", "relative/home"}) {
    test::SetEnvironment(names[0], folder);
    test::SetEnvironment(names[1], folder);
    const std::string path = DefaultLogPath();
    EXPECT_TRUE(path.empty() || absolute(path)) << folder << " gave " << path;
  }
  test::SetEnvironment(names[0], home);
  test::SetEnvironment(names[1], nullptr);
  EXPECT_EQ(DefaultLogPath(), expected);
  for (int i = 0; i < 2; ++i) test::SetEnvironment(names[i], had[i] ? saved[i].c_str() : nullptr);
}

TEST(ErrorsNoReporter, FallbackRecordsAndAnswersNo) {
  GlobalErrorHandlerDestroy();
  EXPECT_FALSE(ReporterExists());
  const std::size_t before = Reporter().reports().size();
  Handler h("frmMain", "X");
  EXPECT_FALSE(h.Step([] { throw std::runtime_error("lost"); }));
  ASSERT_EQ(Reporter().reports().size(), before + 1);
  const ErrorReporter::Report& report = Reporter().reports().back();
  EXPECT_EQ(report.module, "frmMain");
  EXPECT_EQ(report.procedure, "X");
  EXPECT_EQ(report.error.description, "lost");
  EXPECT_NE(DefaultLogPath().find("Ovix.dbg"), std::string::npos);
}

}  // namespace
}  // namespace zu10
