/*
 * Splits a path inside Guard, which reports any failure under frmMain/BreakDown and then makes
 * BreakDown return false.
 */
#include "files/Paths.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

bool BreakDown(const std::string& path, std::string& name, std::string& folder,
               std::string& extension) {
  if (path.empty()) return false;
  return Guard("frmMain", "BreakDown", [&] {
    size_t cut = path.find_last_of("\\/");
    size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string n = path.substr(nameStart);
    // The search runs over the name alone, so "C:\a.b\cfg" gives an empty extension.
    size_t dot = n.rfind('.');
    folder = path.substr(0, nameStart);
    extension = dot == std::string::npos ? std::string() : n.substr(dot);
    name = std::move(n);
  });
}

}  // namespace zu10
