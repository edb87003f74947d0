// zu10: the command line front end. Its unit link comes from --link or
// ZU10_LINK; the error reporter writes to the same log file as the window.
#include <iostream>

#include "cli/Zu10.h"
#include "errors/ErrorReporter.h"
#include "sim/Links.h"

int main(int argc, char** argv) {
  zu10::SystemClock clock;
  zu10::cli::Environment env{std::cout,
                             std::cerr,
                             clock,
                             zu10::MakeDevice,
                             zu10::LinkSpecFromEnvironment(),
                             zu10::DefaultLogPath()};
  return zu10::cli::Run(std::vector<std::string>(argv + 1, argv + argc), env);
}
