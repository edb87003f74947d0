// zu10's words for what a configuration's values make it warn about.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "codec/Model.h"
#include "codec/UnshowableValues.h"

namespace zu10::cli {

// "N values cannot be shown as stored: names": errors is how many errors
// interpreting the values reported; values names them.
std::string UnshowableText(const std::vector<UnshowableValue>& values, std::size_t errors);

// The values that could not be shown as read, by group, on one line.
std::string UnreadText(const Model::UnreadValues& unread);

}  // namespace zu10::cli
