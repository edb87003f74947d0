// After Read and Open: the values of the images that the window could not
// show as they are, told in one message so that the next Write or Save does
// not send a value the user never saw.
#include "editor/frmMain.h"

namespace zu10 {

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace

std::string UnreadMessage(const Model::UnreadValues& unread) {
  if (unread.empty()) return {};
  std::string text = "Some values could not be shown as they were read:\n";
  if (!unread.calls.empty())
    text += "\nFunction kept, the stored one is not A to D: " + Joined(unread.calls);
  if (!unread.settings.empty())
    text += "\nPrevious value kept, no row for the stored one: " + Joined(unread.settings);
  if (!unread.rics.empty())
    text += "\nShown as read, not a seven-digit RIC: " + Joined(unread.rics);
  return text + "\n\nCheck these settings before the next Write or Save.";
}

void frmMain::ShowUnread() {
  const std::string text = UnreadMessage(Unread);
  if (!text.empty()) dialogs.MsgBox(text, Buttons::OK, Icon::Exclamation, kTitle);
}

}  // namespace zu10
