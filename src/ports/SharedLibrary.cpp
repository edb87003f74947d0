#include "ports/SharedLibrary.h"

#ifdef _WIN32
#include <windows.h>

#include "ports/SystemText.h"
#else
#include <dlfcn.h>
#endif

namespace zu10 {

#ifdef _WIN32

void* LoadSharedLibrary(const char* fileName) {
  const std::wstring wide = WideFromUtf8(fileName);
  // A bare name is looked for in the program's folder and the system's only:
  // a library of that name put in the current folder is never loaded instead.
  HMODULE lib = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!lib && ::GetLastError() == ERROR_INVALID_PARAMETER)  // a system without the search flags
    lib = ::LoadLibraryW(wide.c_str());
  return reinterpret_cast<void*>(lib);
}

void* SharedLibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

#else

void* LoadSharedLibrary(const char* fileName) {
  return ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrarySymbol(void* library, const char* name) {
  return ::dlsym(library, name);
}

#endif

}  // namespace zu10
