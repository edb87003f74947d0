// Whole-file reading and safe replacement of files.
//
// A file is replaced by writing the new content completely into a temporary
// file beside it (same folder) and renaming that over the old one, so a
// failed or interrupted save never leaves a half-written file and never
// destroys the file that was there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zu10 {

// The whole content of an ordinary file, byte for byte, links followed.
// Throws ZuError with a readable reason when it cannot be read, holds more
// than limit bytes, or is not an ordinary file ("it is a folder, not an
// ordinary file"; FIFOs and devices are refused before anything is read, and
// never make the program wait). A link that leads to nothing is named.
std::string ReadWholeFile(const std::string& path, size_t limit = SIZE_MAX);

// True when something (a file, a folder, a link) is at path.
bool PathExists(const std::string& path);

// Creates or replaces the ordinary file at path with exactly these bytes. A
// chain of links is followed and the file at its end replaced; a link that
// leads to nothing, and anything that is not an ordinary file, is refused. An
// existing file keeps its permissions. The left-over temporary files of the
// file's folder are removed first (RemoveLeftOverSaves). Throws ZuError with a
// readable reason; the old file is then unchanged.
void ReplaceFile(const std::string& path, const std::string& bytes);

// Where the files that ReplaceFile writes really go, when that is not the
// local disk (a web page: the browser writes them where the user chose).
// Called with the path and the whole content after the temporary file was
// written and before it takes the old file's place: "" when the file was
// written there, else the reason it was not, and ReplaceFile then fails with
// it (the old file unchanged). Empty (the default): the local disk only.
using FileDeliveryFunction = std::function<std::string(const std::string& path,
                                                       const std::string& bytes)>;
FileDeliveryFunction& FileDelivery();

// Removes the temporary files that interrupted saves left in a folder (empty:
// the current one), whichever file they were saving: only ordinary files
// named as this program names them (".NAME.PID.N.tmp") and untouched for a
// minute, so that a save under way in another program is never disturbed.
// Failures are ignored: nothing here stops the command that follows.
void RemoveLeftOverSaves(const std::string& folder);

// The text of the box that tells the user a file was not written.
std::string WriteFailureMessage(const std::string& what, const std::string& path,
                                const std::string& reason);

}  // namespace zu10
