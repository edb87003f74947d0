// Who and where a program runs, for records that other people read later.
#pragma once

#include <string>

namespace zu10::sys {

// This computer's network name; "" when it has none.
std::string HostName();
// The name of the user the program runs as; "" when unknown.
std::string UserName();

}  // namespace zu10::sys
