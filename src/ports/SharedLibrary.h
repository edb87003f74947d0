// A library loaded at run time by file name, and the functions it exports:
// dlopen/dlsym on POSIX systems, LoadLibrary/GetProcAddress on Windows.
#pragma once

namespace zu10 {

// The library of that file name (UTF-8), searched for as the system searches
// for libraries (on Windows: the program's folder and the system folders,
// never the current folder), or at that path; null when it is not there or
// cannot be loaded.
void* LoadSharedLibrary(const char* fileName);
// The address of an exported function; null when the library lacks it.
void* SharedLibrarySymbol(void* library, const char* name);

}  // namespace zu10
