// Asking the user for a file through the Dialogs port.
#pragma once

#include <optional>
#include <string>

#include "ports/Dialogs.h"

namespace zu10 {

enum class FileDialogKind { Open, Save };

// Shows the open or save dialog and gives the chosen full path. Cancelling,
// and any failure while the dialog is prepared and shown, give nothing: the
// command then ends silently.
std::optional<std::string> ChooseFile(Dialogs& dialogs, FileDialogKind kind,
                                      const FileRequest& request);

}  // namespace zu10
