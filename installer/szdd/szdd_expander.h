// Expansion of files compressed with the classic "compress.exe" (SZDD) format.
//
// Layout of such a file (all numbers little-endian):
//   bytes 0..7   the signature "SZDD" 88h F0h 27h 33h
//   byte  8      the compression method, 'A' (the only one there is)
//   byte  9      the last character of the original file name, which the compressed file's
//                name replaces by '_' ("README.TX_" for "README.TXT"); 0 when unknown
//   bytes 10..13 the length of the expanded data in bytes
//   then         LZSS data: a control byte whose bits, lowest first, tell for each of the
//                next eight items whether it is a literal byte (1) or a back reference (0)
//                of two bytes: offset = b0 | (b1 & F0h) << 4 into a 4096-byte ring, length
//                = (b1 & 0Fh) + 3. The ring starts filled with spaces, written from 4080 on.
// A file without the signature is not compressed; it is copied unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace szdd {

inline constexpr std::size_t kHeaderSize = 14;

struct Header {
    char missingCharacter = 0;       // last character of the original name; 0 when not stored
    std::uint32_t expandedSize = 0;  // in bytes
};

enum class HeaderResult { Compressed, NotCompressed, Corrupt };

// Looks at the first bytes of a file: Compressed with the header filled in, NotCompressed
// when the signature is missing, Corrupt when the signature is there but the header is cut
// short or names an unknown method.
HeaderResult readHeader(std::string_view bytes, Header& header);

// The expanded name of a compressed file: its name with the last character replaced by
// the stored one ("README.TX_" -> "README.TXT"). Without a stored character, or when the
// name does not end in '_', the name stays as it is.
std::string expandedName(std::string_view compressedName, const Header& header);

// The expanded data of a whole SZDD file, or nothing when the data is corrupt: a header
// that is not valid, a back reference cut off by the end of the file, or data that does
// not expand to exactly the length the header states.
std::optional<std::string> expand(std::string_view file);

}  // namespace szdd
