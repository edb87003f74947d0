/*
 * Builds the form from the headless ports and a device for the link, then opens its window.
 */
#include "gui/Session.h"

#include "link/LinkTable.h"

namespace zu10 {

OfflineSession::OfflineSession(const std::string& link)
    : form({dialogs, settings, clock, MakeDevice(link)}), window(OpenMainWindow(form)) {}

OfflineSession::~OfflineSession() {
  DiscardOnClose(form);
  if (window) window->close();
}

}  // namespace zu10
