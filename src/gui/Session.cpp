#include "gui/Session.h"

#include "link/LinkTable.h"

namespace zu10 {

OfflineSession::OfflineSession(const std::string& link)
    : form({dialogs, settings, clock, MakeDevice(link)}), window(OpenMainWindow(form)) {}

OfflineSession::~OfflineSession() {
  // Nobody sits at this window: its unsaved changes go without a question.
  if (form.Modified()) dialogs.answers.push_front(Answer::Discard);
  if (window) window->close();
}

}  // namespace zu10
