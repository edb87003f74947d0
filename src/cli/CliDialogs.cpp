/*
 * Turns dialog text into one line for the command line's messages.
 */
#include "cli/CliDialogs.h"

#include <sstream>

namespace zu10::cli {

// Each run of line breaks becomes one space unless the next line starts with one, so "a\r\n\nb"
// gives "a b"; end spaces go.
std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingBlank = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      pendingBlank = !line.empty();
      continue;
    }
    if (line.empty() && c == ' ') continue;
    if (pendingBlank && c != ' ') line += ' ';
    pendingBlank = false;
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace zu10::cli
