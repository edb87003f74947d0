// Shared test fixture: a headless main window with scripted dialogs, settings
// in memory, a fixed clock and a unit backend (none by default), started up
// as the program starts it.
//
//   class MyTest : public zu10::test::EditorFixture {
//     std::unique_ptr<zu10::FtDevice> NewDevice() override { return zu10::MakeDevice("sim"); }
//   };
//
// or, inside a test, Open(device) for a fresh window on another backend
// (the per-user settings in `settings` carry over, as they do between runs).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "link/LinkTable.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"

namespace zu10::test {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlobalErrorHandlerCreate(&dialogs, &clock, ""));
    Open(NewDevice());
  }
  void TearDown() override {
    form.reset();
    GlobalErrorHandlerDestroy();
  }

  // The backend of the window that SetUp builds.
  virtual std::unique_ptr<FtDevice> NewDevice() { return MakeDevice("none"); }

  // Builds a fresh window on a backend and runs its start-up.
  frmMain& Open(std::unique_ptr<FtDevice> device) {
    form.reset();
    form = std::make_unique<frmMain>(Ports{dialogs, settings, clock, std::move(device)});
    form->Form_Load();
    return *form;
  }

  frmMain& w() { return *form; }

  // Procedure names of the error reports so far.
  std::vector<std::string> ReportedProcedures() const {
    std::vector<std::string> names;
    for (const auto& r : Reporter().reports()) names.push_back(r.procedure);
    return names;
  }

  ScriptedDialogs dialogs;
  MemorySettings settings;
  FixedClock clock;
  std::unique_ptr<frmMain> form;
};

}  // namespace zu10::test
