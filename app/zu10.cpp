// zu10: the command line front end. Its unit link comes from --link or
// ZU10_LINK; the error reporter writes to the same log file as the window
// (the window's setting "LogFile", read from where the window keeps its
// settings on this platform, else the default path).
#include <iostream>

#include "cli/WindowSettings.h"
#include "cli/Zu10.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"
#include "link/LinkTable.h"
#include "ports/RegistrySettings.h"
#include "ports/StandardStreams.h"
#include "ports/SystemText.h"
#include "sim/SimDevice.h"

namespace {

// The device a link setting names; a simulated unit tells the troubles with
// its state file in the tool's own words.
std::unique_ptr<zu10::FtDevice> MakeDevice(const std::string& spec) {
  auto device = zu10::MakeDevice(spec);
  if (auto* sim = dynamic_cast<zu10::SimDevice*>(device.get()))
    sim->onStateProblem = [](const std::string& problem) {
      std::cerr << "zu10: simulated unit: " << problem << '\n';
    };
  return device;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output must not be taken over by the next file this
  // run opens (the log, a configuration file): hold its place, and let every
  // write to standard output fail as it would have.
  if (zu10::HoldPlaceOfClosedStandardOutput()) std::cout.setstate(std::ios::badbit);
  const bool inputClosed = zu10::HoldPlaceOfClosedStandardInput();
  zu10::SetUpStandardStreams();
  zu10::RegisterSimLinks();
  zu10::SystemClock clock;
#ifdef _WIN32
  zu10::RegistrySettings settings(true);
#else
  zu10::cli::WindowSettings settings(zu10::cli::WindowSettingsPath());
#endif
  zu10::cli::Environment env{
      std::cout,
      std::cerr,
      clock,
      MakeDevice,
      zu10::LinkSpecFromEnvironment(),
      settings.GetSetting(zu10::kTitle, "Settings", "LogFile", zu10::DefaultLogPath()),
      inputClosed ? nullptr : &std::cin,
      zu10::StandardErrorIsTerminal()};
  return zu10::cli::Run(zu10::ProgramArguments(argc, argv), env);
}
