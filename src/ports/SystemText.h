// Text that crosses between the core and the operating system. The core keeps
// file names, program arguments and environment values as UTF-8; Windows
// takes and gives them as UTF-16, POSIX systems as the bytes themselves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zu10 {

// The system's form of a UTF-8 file name, for std::filesystem and the streams.
std::filesystem::path NativePath(const std::string& utf8);
// A file name of the system's as UTF-8.
std::string Utf8Path(const std::filesystem::path& path);

// The program's arguments after its name, as UTF-8. On Windows they are read
// from the wide command line, since argv holds them in the ANSI code page,
// where a name like "Site é.VI10" may not survive.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of an environment variable as UTF-8; empty when it is not set.
std::string EnvironmentValue(const char* name);

#ifdef _WIN32
// UTF-8 to UTF-16 and back, for the Win32 calls of the ports and backends.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
#endif

}  // namespace zu10
