// The 14-byte header of a compressed (SZDD) file, for tests that make such files by hand.
#pragma once

#include <cstdint>
#include <string>

namespace installer_testing {

// Magic, mode 'A', the last character of the name that compression replaced by '_' (0 when
// unknown) and the expanded length.
inline std::string szddHeader(char missingCharacter, std::uint32_t length) {
    std::string bytes(
        "SZDD\x88\xF0\x27\x33"
        "A",
        9);
    bytes += missingCharacter;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>(length >> shift & 0xFF);
    }
    return bytes;
}

}  // namespace installer_testing
