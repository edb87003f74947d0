// Runs a program as a child process with a changed environment, its standard
// output and standard error kept in files: posix_spawn on POSIX systems,
// CreateProcessW on Windows (where no POSIX shell is at hand).
#pragma once

#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "ports/SystemText.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
// RunProgram copies the current process environment from this array of "NAME=value" texts, which
// ends with a null pointer.
extern char** environ;
#endif

namespace zu10::test {

// Environment changes: a pair with an empty value removes the variable.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

#ifdef _WIN32

namespace detail {
// A command line that CommandLineToArgvW splits back into these arguments.
inline std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring q = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, plus one to escape the quote: \" becomes \\\".
    // Before any other character they are written as they came.
    q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  // Backslashes at the end are doubled because the closing quote follows them.
  q.append(backslashes * 2, L'\\');
  return q + L"\"";
}

// bInheritHandle TRUE lets the child inherit the handle, and CREATE_ALWAYS empties any earlier
// file. On failure CreateFileW returns INVALID_HANDLE_VALUE.
inline HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace detail

// The program's exit status; -1 when it could not be started.
inline int RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& changes, const std::string& outFile,
                      const std::string& errFile) {
  // This process's environment with the changes, sorted as Windows keeps it.
  std::vector<std::wstring> entries;
  // The block holds zero-terminated texts and ends with an empty one, so the loop stops at the
  // first empty text.
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(p);
    ::FreeEnvironmentStringsW(block);
  }
  // Each change removes every entry whose name matches, ignoring case as Windows does with
  // variable names. It then adds "NAME=value" only if the value is not empty.
  for (const auto& [name, value] : changes) {
    const std::wstring key = WideFromUtf8(name) + L"=";
    std::erase_if(entries, [&](const std::wstring& e) {
      // The match includes the '=', so removing PATH leaves PATHEXT alone.
      return e.size() >= key.size() && ::_wcsnicmp(e.c_str(), key.c_str(), key.size()) == 0;
    });
    if (!value.empty()) entries.push_back(key + WideFromUtf8(value));
  }
  // Each entry gets its own terminating zero and one more zero ends the block, which is the layout
  // CREATE_UNICODE_ENVIRONMENT expects.
  std::wstring block;
  for (const auto& e : entries) block += e + L'\0';
  block += L'\0';

  // The program path is quoted as the first argument. lpApplicationName is null, so Windows takes
  // the program from the command line.
  std::wstring commandLine = detail::QuoteArgument(WideFromUtf8(program));
  for (const auto& a : args) commandLine += L" " + detail::QuoteArgument(WideFromUtf8(a));

  // Standard input is passed through unchanged. The parent closes its copies of both file handles
  // right after the call, because the child holds its own inherited copies.
  HANDLE out = detail::InheritableFile(outFile), err = detail::InheritableFile(errFile);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  // Inheriting handles (TRUE) is what gives the child the two files. The command line is passed as
  // a writable buffer because CreateProcessW may change it.
  BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi);
  ::CloseHandle(out);
  ::CloseHandle(err);
  // This is the only case that gives -1. Otherwise the child's exit code is returned, after
  // waiting for it without a time limit.
  if (!started) return -1;
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(pi.hProcess, &status);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return static_cast<int>(status);
}

#else

inline int RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& changes, const std::string& outFile,
                      const std::string& errFile) {
  // Names are matched by exact "NAME=" prefix here, so case matters. An empty value only removes
  // the variable.
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  for (const auto& [name, value] : changes) {
    const std::string key = name + "=";
    std::erase_if(entries, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    if (!value.empty()) entries.push_back(key + value);
  }
  // envp and argv point into the entries and all strings, so those vectors must outlive
  // posix_spawn. Both arrays end with a null pointer.
  std::vector<char*> envp, argv;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argv[0] is the program path itself, followed by the arguments.
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  // In the child, descriptors 1 and 2 are reopened onto the two files, which are created or
  // emptied with mode 0644. Standard input is inherited.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  ::posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so program must be a path to the file.
  int r = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // A nonzero result means the child was not started.
  if (r != 0) return -1;
  int raw = 0;
  // waitpid is retried when a signal interrupts it; any other error gives -1.
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal also gives -1, the same as one that could not be started.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#endif

}  // namespace zu10::test
