// What zu10 checks about its files before it reads a unit, sends anything or
// opens a file: each check answers nothing when all is well, else why not
// and the exit status that goes with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/ConfigFile.h"

namespace zu10::cli {

// A refusal: the exit status and the message (without the "zu10: " prefix).
struct Refusal {
  int status;
  std::string message;
};

// What an output will hold.
enum class OutputKind { Configuration, Report };

// The largest file that zu10 takes for a configuration file or a changes
// file: that of a configuration file, refused before it is read.
constexpr unsigned long long kLargestInput = kLargestConfigurationFile;

// An input: "-" (standard input), or an ordinary file that is there and not
// too large. An empty name is a usage error.
std::optional<Refusal> CheckInput(const std::string& path, const std::string& what = "file");

// An output named by -o: "-" (standard output), or a path whose folder is
// there. An existing file is refused unless force is set; with force a
// configuration output replaces only a configuration file, a report output
// anything but a configuration file. A FIFO, device or folder is refused, and
// so is the same file as any of inputs.
std::optional<Refusal> CheckOutput(const std::string& path, OutputKind kind, bool force,
                                   const std::vector<std::string>& inputs);

// True when the file at path holds a configuration (an "EEprom" or
// "SerialEEprom" section); false for anything else, or a file too large.
bool IsConfigurationFile(const std::string& path);

}  // namespace zu10::cli
