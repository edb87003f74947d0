// The program's standard streams as the system hands them over.
#pragma once

namespace zu10 {

// Makes the standard streams carry the program's bytes as they are (on
// Windows output would add a carriage return before each line feed, so that a
// report printed there would differ from its file, and input would drop the
// carriage returns of a configuration file read from it), and has a Windows
// console show them as UTF-8. Call once at the start of a program.
void SetUpStandardStreams();

// True when the program was started with standard output closed. Its place
// is then held by a stream that goes nowhere, so that the next file the
// program opens (the log, a configuration file) never takes it over.
bool HoldPlaceOfClosedStandardOutput();

// The same for standard input: its place is held by a stream with nothing
// in it, and the caller tells a command that reads it that it is closed.
bool HoldPlaceOfClosedStandardInput();

// True when standard error is a terminal (a console on Windows), where a
// progress bar may redraw itself.
bool StandardErrorIsTerminal();

}  // namespace zu10
