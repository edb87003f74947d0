// Whole-file reading and safe replacement of files.
//
// A file is replaced by writing the new content completely into a temporary
// file beside it (same folder) and renaming that over the old one, so a
// failed or interrupted save never leaves a half-written file and never
// destroys the file that was there.
#pragma once

#include <cstdint>
#include <string>

namespace zu10 {

// The whole content of a file, byte for byte. Throws ZuError with a readable
// reason ("no such file", "it is a folder", ...) when it cannot be read or
// holds more than limit bytes.
std::string ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// True when something (a file, a folder, a link) is at path.
bool PathExists(const std::string& path);

// Creates or replaces the file at path with exactly these bytes. An existing
// file keeps its permissions; a link is followed and its target replaced.
// Throws ZuError with a readable reason; the old file is then unchanged.
void ReplaceFile(const std::string& path, const std::string& bytes);

// The text of the box that tells the user a file was not written.
std::string WriteFailureMessage(const std::string& what, const std::string& path,
                                const std::string& reason);

}  // namespace zu10
