// Character sets of the files the system reads and writes.
//
// Everything is UTF-8. Files from older installations hold Windows-1252 text, so a
// reader takes any byte that is not part of valid UTF-8 as a Windows-1252 character.
// LAN messages use the "IBM PC (OEM)" code page 850.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

bool isValidUtf8(std::string_view bytes);

// UTF-8 text from bytes that are UTF-8, Windows-1252 or a mix of both: valid UTF-8
// sequences are kept, every other byte is read as Windows-1252.
std::string decodeText(std::string_view bytes);

// Number of characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view utf8);

// The first `maximumCharacters` characters of UTF-8 text, never splitting a character.
std::string_view firstCharacters(std::string_view utf8, std::size_t maximumCharacters);

// Code page 850 bytes for UTF-8 text; a character that code page lacks becomes '?'.
std::string utf8ToCp850(std::string_view utf8);
std::string cp850ToUtf8(std::string_view cp850);

}  // namespace platform
