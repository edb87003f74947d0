// Splitting a full path into folder, name and extension.
#pragma once

#include <string>

namespace zu10 {

// Splits a full path: folder is everything up to and including the last "\"
// or "/" (empty when there is none), name everything after it (extension
// included), extension the name's part from its last "." on, the "."
// included (empty when the name holds no "."). A "." in a folder never starts
// the extension. False, and the outputs untouched, for an empty path.
bool BreakDown(const std::string& path, std::string& name, std::string& folder,
               std::string& extension);

}  // namespace zu10
