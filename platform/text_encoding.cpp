// UTF-8 validation and the Windows-1252 and code page 850 tables.
#include "text_encoding.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Windows-1252 0x80 … 0x9F; the five unassigned bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code page 850 0x80 … 0xFF.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Continuation bytes have the form 10xxxxxx, that is 0x80…0xBF. Every other byte starts a
// character.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0 when there is none.
std::size_t validSequenceLength(std::string_view bytes) {
    // Requires a non-empty `bytes`. Leads 0xC0 and 0xC1 are refused because every 2-byte sequence
    // using them is overlong. Leads above 0xF4 are refused because they would start a value past
    // 0x10FFFF.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input counts as invalid. This is how a lone lead byte
    // at the end of a string falls back to Windows-1252.
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(byte)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // The 3- and 4-byte forms are checked after decoding. E0 80 80 decodes to 0 and is overlong,
    // ED A0 80 gives 0xD800 and is a surrogate, and F4 90 80 80 gives 0x110000, which is out of
    // range.
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) {
        return 0;
    }
    return length;
}

// Writes at most three bytes. That covers every value its callers pass: single bytes and entries
// of the two tables, all below 0x10000.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Only bytes 0x80…0x9F are looked up. Every other byte is taken as the code point of the same
// value, so 0xE9 stays 0xE9.
char32_t windows1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

// Expects a whole valid sequence from validSequenceLength. The lead mask follows from the length:
// 0x7F >> 2 = 0x1F, >> 3 = 0x0F and >> 4 = 0x07, leaving only the payload bits.
char32_t decodeSequence(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    char32_t codePoint = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    }
    return codePoint;
}

}  // namespace

// Empty input counts as valid.
bool isValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t length = validSequenceLength(bytes);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

// Valid input is returned as a single copy. Otherwise each byte that starts no valid sequence
// becomes a 2- or 3-byte character. Example: "caf" followed by 0xE9 at the end, where 0xE9 is a
// 3-byte lead with nothing after it. It is read as Windows-1252 0xE9 and written as C3 A9.
std::string decodeText(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    while (!bytes.empty()) {
        const std::size_t length = validSequenceLength(bytes);
        if (length == 0) {
            appendUtf8(text, windows1252ToCodePoint(static_cast<unsigned char>(bytes[0])));
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

// Counts bytes that are not continuation bytes, which equals the number of code points for valid
// UTF-8. For example, C3 A9 counts as 1.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

// Cuts at the lead byte of the first character past the limit. For "a", C3 A9, "b" and a maximum
// of 2, the cut falls at index 3, leaving "aé". A maximum of 0 gives an empty view, and the result
// points into `utf8`.
std::string_view firstCharacters(std::string_view utf8, std::size_t maximumCharacters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(utf8[i]))) {
            if (count == maximumCharacters) {
                return utf8.substr(0, i);
            }
            ++count;
        }
    }
    return utf8;
}

std::string utf8ToCp850(std::string_view utf8) {
    // Decoding first turns stray Windows-1252 bytes into whole sequences, which is what the loop
    // below relies on to get a length above 0 at each step.
    const std::string text = decodeText(utf8);
    std::string_view rest = text;
    std::string out;
    out.reserve(rest.size());
    while (!rest.empty()) {
        const std::size_t length = validSequenceLength(rest);
        const char32_t codePoint = decodeSequence(rest.substr(0, length));
        rest.remove_prefix(length);
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
            continue;
        }
        char replacement = '?';
        // Reverse lookup by linear search over the 128 entries. The output byte is 0x80 plus the
        // index of the first entry equal to the code point.
        for (std::size_t i = 0; i < kCp850High.size(); ++i) {
            if (kCp850High[i] == codePoint) {
                replacement = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += replacement;
    }
    return out;
}

std::string cp850ToUtf8(std::string_view cp850) {
    std::string out;
    // Table entries at or above 0x800 take three bytes each, so output can exceed this
    // reservation.
    out.reserve(cp850.size() * 2);
    for (const char c : cp850) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte < 0x80 ? byte : kCp850High[byte - 0x80]);
    }
    return out;
}

}  // namespace platform
