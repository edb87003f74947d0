// Windows-1252, the single-byte code page of the message store, the report
// and the configuration files. Core strings are UTF-8.
#pragma once

#include <optional>
#include <string>

namespace zu10 {

// The Windows-1252 byte of a Unicode code point, if it has one.
std::optional<unsigned char> Cp1252Byte(char32_t cp);
// UTF-8 to Windows-1252; nothing when a character has no byte or the UTF-8 is bad.
std::optional<std::string> Utf8ToCp1252(const std::string& utf8);
// Windows-1252 to UTF-8 (bytes without a character map to U+FFFD-free
// C1 control points, so that every byte survives a round trip).
std::string Cp1252ToUtf8(const std::string& bytes);
// Decodes UTF-8 into code points; nothing when the UTF-8 is bad.
std::optional<std::u32string> DecodeUtf8(const std::string& utf8);
std::string EncodeUtf8(const std::u32string& text);
// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(const std::string& utf8);

}  // namespace zu10
