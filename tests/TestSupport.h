// Shared test fixture: a fresh program-wide reporter with scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "errors/ErrorReporter.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"

namespace zu10::test {

// Sets an environment variable of this process, or removes it (value null).
inline void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value ? value : "");  // an empty value removes it
#else
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
#endif
}

class ReporterFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GlobalErrorHandlerCreate(&dialogs, &clock, "")); }
  void TearDown() override { GlobalErrorHandlerDestroy(); }
  const std::vector<ErrorReporter::Report>& reports() { return Reporter().reports(); }

  ScriptedDialogs dialogs;
  FixedClock clock;
};

}  // namespace zu10::test
