// Unsaved changes: the window compares its settings with the state that the
// last New, Open, Save, Read or Write left, and asks before a command would
// drop changes that were never saved.
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

ModifiedHold::ModifiedHold(frmMain& f) : f_(f) {
  ++f_.holdModified_;
}

ModifiedHold::~ModifiedHold() {
  if (--f_.holdModified_ == 0) f_.UpdateModified();
}

// Every setting by what it holds: a list by its row's code (the mode lists
// gain and lose rows without the choice changing), a list selected by
// position by its row, a check box by its value, a text by its text. The
// model is not part of it: a model switch starts from the defaults, which
// are unmodified.
std::string frmMain::SettingsState() {
  std::string state;
  for (const SettingEntry& e : Settings::Registry())
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) {
      Control& c = e.get(*this, k);
      state += '\n';
      switch (e.kind) {
        case SettingKind::List:
          state += std::to_string(static_cast<ListBox&>(c).itemData());
          break;
        case SettingKind::ListByPosition:
          state += std::to_string(static_cast<ListBox&>(c).listIndex());
          break;
        case SettingKind::Check:
          state += std::to_string(static_cast<CheckBox&>(c).value());
          break;
        case SettingKind::Text:
          state += static_cast<TextBox&>(c).text();
          break;
      }
    }
  return state;
}

void frmMain::UpdateModified() {
  if (!tracking_ || holdModified_ > 0) return;
  const bool modified = SettingsState() != unmodifiedState_;
  if (modified == modified_) return;
  modified_ = modified;
  if (ModifiedChanged) ModifiedChanged();
}

void frmMain::MarkUnmodified() {
  unmodifiedState_ = SettingsState();
  tracking_ = true;
  UpdateModified();
}

// Any change of a setting control may change Modified().
void frmMain::WatchSettings() {
  for (const SettingEntry& e : Settings::Registry())
    for (int k = 0; k < (e.zone ? 10 : 1); ++k) e.get(*this, k).observe([this] { UpdateModified(); });
}

bool frmMain::MayDropChanges() {
  if (!modified_ || discardApproved_) return true;
  const std::string name = txtFileName.text().empty() ? "Untitled" : txtFileName.text();
  switch (dialogs.MsgBox("Save changes to " + name + "?", Buttons::SaveDiscardCancel,
                         Icon::Question, kTitle)) {
    case Answer::Save: {
      // Go on when the file was written, also with repeat times cut.
      const CommandOutcome saved = DoSave();
      return saved.done() || saved.kind == FailureKind::RepeatTimesCut;
    }
    case Answer::Discard:
      discardApproved_ = true;
      return true;
    default:
      return false;
  }
}

bool frmMain::Form_QueryUnload() {
  // A failure while asking keeps the window open only when there is something to lose.
  bool mayClose = !modified_;
  Guard("frmMain", "Form_QueryUnload", [&] { mayClose = MayDropChanges(); });
  DiscardEnds();
  return mayClose;
}

}  // namespace zu10
