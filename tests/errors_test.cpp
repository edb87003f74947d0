#include "errors/ErrorReporter.h"

#include <filesystem>
#include <fstream>

#include "TestSupport.h"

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
  ErrorReporter r(&dialogs, &clock, path);
  std::string line = r.log("+++ Program started");
  EXPECT_EQ(line, TimeOfDay(clock.now) + " +++ Program started");
  EXPECT_EQ(r.log("plain", false), " plain");
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, line);
  std::filesystem::remove_all(dir);
}

TEST_F(ErrorsTest, UnopenableLogFileNeverStopsTheProgram) {
  ErrorReporter r(&dialogs, &clock, "/proc/no-such-dir/Ovix.dbg");
  EXPECT_NO_THROW(r.log("x"));
  r.ReportError({1, "d", "s"}, 0, "frmMain", "X");
  EXPECT_EQ(r.reports().size(), 1u);
}

TEST(ErrorsNoReporter, FallbackRecordsAndAnswersNo) {
  GlobalErrorHandlerDestroy();
  EXPECT_FALSE(ReporterExists());
  Handler h("frmMain", "X");
  EXPECT_FALSE(h.Step([] { throw std::runtime_error("x"); }));
  EXPECT_NE(DefaultLogPath().find("Ovix.dbg"), std::string::npos);
}

}  // namespace
}  // namespace zu10
