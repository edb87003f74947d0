// Shared test fixture: a fresh program-wide reporter with scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include "errors/ErrorReporter.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"

namespace zu10::test {

class ReporterFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GlobalErrorHandlerCreate(&dialogs, &clock, "")); }
  void TearDown() override { GlobalErrorHandlerDestroy(); }
  const std::vector<ErrorReporter::Report>& reports() { return Reporter().reports(); }

  ScriptedDialogs dialogs;
  FixedClock clock;
};

}  // namespace zu10::test
