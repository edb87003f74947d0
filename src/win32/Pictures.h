// The window's pictures on Windows: the pixels drawn at build time from the
// pictures' SVGs, shown at their own size, centred (scaled down, keeping
// their proportions, where the control is smaller or the screen is scaled).
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>

namespace zu10 {

// Draws the named picture centred in r; false when the program has no
// pixels for it.
bool DrawPicture(HDC dc, const RECT& r, const std::string& name);

}  // namespace zu10

#endif
