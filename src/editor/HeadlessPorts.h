// The ports of a window that nobody sits at: scripted dialogs, settings in
// memory that name no log file, and a fixed clock. The sessions of the Qt
// and the Windows window that tools and tests drive are built on them.
#pragma once

#include "editor/frmMain.h"
#include "ports/Clock.h"
#include "ports/Dialogs.h"
#include "ports/UserSettings.h"

namespace zu10 {

struct HeadlessPorts {
  // Settings in memory that name no log file.
  struct QuietSettings : MemorySettings {
    QuietSettings() { SaveSetting(kTitle, "Settings", "LogFile", ""); }
  };

  ScriptedDialogs dialogs;
  QuietSettings settings;
  FixedClock clock;

  // The window of the form is about to close: nobody is there to answer the
  // unsaved-changes question, so the changes go without it.
  void DiscardOnClose(const frmMain& form) {
    if (form.Modified()) dialogs.answers.push_front(Answer::Discard);
  }
};

}  // namespace zu10
