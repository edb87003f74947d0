// Text for a terminal or a pipe: the report converted for standard output,
// and texts from a unit or a file made safe to print.
#pragma once

#include <string>

namespace zu10::cli {

// A report as the window writes it (Windows-1252, CR LF) converted to UTF-8
// with LF line ends, its control characters escaped as Printable does.
std::string ReportForStandardOutput(const std::string& cp1252);

// A UTF-8 text with every control character (C0, DEL, C1) and every byte
// that is not UTF-8 shown as \xHH, so that printing it cannot drive the
// terminal. Line ends are kept when keepLineEnds is set (LF only).
std::string Printable(const std::string& utf8, bool keepLineEnds = false);

}  // namespace zu10::cli
