// SHA-256 of a byte string, as lower-case hexadecimal: the fingerprint that
// records give a configuration file so that other tools can match it.
#pragma once

#include <string>

namespace zu10 {

std::string Sha256Hex(const std::string& bytes);

}  // namespace zu10
