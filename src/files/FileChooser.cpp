/*
 * Opens the Dialogs port's open or save dialog, chosen by kind. An empty chosen path counts as
 * cancelled, and any exception also gives nothing.
 */
#include "files/FileChooser.h"

namespace zu10 {

std::optional<std::string> ChooseFile(Dialogs& dialogs, FileDialogKind kind,
                                      const FileRequest& request) {
  try {
    auto chosen =
        kind == FileDialogKind::Open ? dialogs.OpenFile(request) : dialogs.SaveFile(request);
    if (chosen && chosen->empty()) return std::nullopt;
    return chosen;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace zu10
