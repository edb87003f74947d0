// Appending to a shared log file so that a crash never leaves half a record
// of a finished step: each text goes to the end of the file in one write and
// is on the disk before the call returns.
#pragma once

#include <string>

namespace zu10::sys {

// Appends text to the file at path (created when missing, with the user's
// usual permissions) in a single write, then flushes it to the disk. Answers
// 0, or the system's error number when the text may not be whole on disk.
int AppendDurably(const std::string& path, const std::string& text);

}  // namespace zu10::sys
