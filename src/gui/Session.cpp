#include "gui/Session.h"

#include "sim/Links.h"

namespace zu10 {

OfflineSession::OfflineSession(const std::string& link)
    : form({dialogs, settings, clock, MakeDevice(link)}), window(OpenMainWindow(form)) {}

OfflineSession::~OfflineSession() {
  if (window) window->close();
}

}  // namespace zu10
