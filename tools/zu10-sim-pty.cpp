// Serves a simulated Lumacor unit on a pseudo-terminal, so that the program
// (ZU10_LINK=tty:PATH) or any serial tool can talk to it without hardware.
// Prints the terminal's device path on the first line, then serves until
// interrupted.
//
//   zu10-sim-pty [--model LC5|VI10] [--layout old|current] [--locked]
//                [--baud N] [--packet-ms MS] [fault options] [--symlink PATH]
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/PtyServer.h"
#include "sim/SimOptions.h"

namespace {
// Set only once setup has succeeded, so a signal that arrives earlier finds no server and does
// nothing; OnSignal stops the server so that Run returns and the save and cleanup below still
// happen.
zu10::PtyServer* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

void Usage(FILE* to) {
  std::fprintf(to, "usage: zu10-sim-pty [options]\n");
  for (const auto& [key, help] : zu10::SimOptionHelp())
    std::fprintf(to, "  --%-24s %s\n", key.c_str(), help.c_str());
  std::fprintf(to, "  --%-24s %s\n", "symlink=PATH", "also reach the terminal under PATH");
  std::fprintf(to, "Options take their value after '=' or as the next argument.\n");
}

// A key takes a value when it is "symlink" or its help entry reads "key=VALUE", so a bare flag
// such as "--locked" never swallows the argument after it.
bool TakesValue(const std::string& key) {
  if (key == "symlink") return true;
  for (const auto& [name, help] : zu10::SimOptionHelp())
    if (name == key + "=VALUE") return true;
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  zu10::SimOptions options;
  std::string symlinkPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg.rfind("--", 0) != 0) {
      Usage(stderr);
      return 2;
    }
    std::string item = arg.substr(2);
    // "--baud 9600" becomes "baud=9600"; when such a key is the last argument, it stays bare and
    // goes on to ApplySimOption.
    if (item.find('=') == std::string::npos && TakesValue(item) && i + 1 < argc)
      item += std::string("=") + argv[++i];
    if (item.rfind("symlink=", 0) == 0) {
      // Drops the 8 characters of "symlink=".
      symlinkPath = item.substr(8);
      continue;
    }
    std::string error;
    if (!zu10::ApplySimOption(options, item, error)) {
      std::fprintf(stderr, "zu10-sim-pty: %s\n", error.c_str());
      return 2;
    }
  }

  zu10::PtyServer server(options.config);
  std::string error;
  if (!server.Open(error)) {
    std::fprintf(stderr, "zu10-sim-pty: cannot create a pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  // A failed load stops the program only when it reports a problem; a false return with an empty
  // problem lets the unit start with its own memories.
  if (std::string problem; !options.statePath.empty() &&
                           !server.unit().LoadMemories(options.statePath, &problem) &&
                           !problem.empty()) {
    std::fprintf(stderr, "zu10-sim-pty: %s\n", problem.c_str());
    return 1;
  }
  if (!symlinkPath.empty()) {
    ::unlink(symlinkPath.c_str());
    if (::symlink(server.path().c_str(), symlinkPath.c_str()) != 0) {
      std::fprintf(stderr, "zu10-sim-pty: cannot link %s: %s\n", symlinkPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }
  // Printed after the link exists and flushed at once, so a reader of the first line can open the
  // terminal at either path.
  std::printf("%s\n", server.path().c_str());
  std::fflush(stdout);

  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server.Run();

  int status = 0;
  // Memories are saved only after Run returns, so a failed save turns the exit status into 1 but
  // does not skip the cleanup below.
  if (std::string problem;
      !options.statePath.empty() && !server.unit().SaveMemories(options.statePath, &problem)) {
    std::fprintf(stderr, "zu10-sim-pty: %s\n", problem.c_str());
    status = 1;
  }
  if (!symlinkPath.empty()) ::unlink(symlinkPath.c_str());
  const auto& unit = server.unit();
  std::fprintf(stderr, "zu10-sim-pty: %zu bytes received, %d resets, tuning '%c'\n",
               unit.received.size(), unit.resets, unit.tuning);
  return status;
}
