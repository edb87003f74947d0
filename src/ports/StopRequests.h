// The user's requests to stop the program: Ctrl-C and termination requests
// (SIGINT and SIGTERM on POSIX systems; Ctrl-C, Ctrl-Break and closing the
// console on Windows).
#pragma once

namespace zu10 {

// From now on the first request calls onStop (from a signal handler or
// another thread: it may only set an atomic flag) instead of ending the
// program; a second request ends the program as usual.
void CatchStopRequests(void (*onStop)());
// Puts back what a request did before CatchStopRequests.
void ReleaseStopRequests();

}  // namespace zu10
