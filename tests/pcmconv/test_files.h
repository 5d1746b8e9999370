// Building the files the conversion tests read: WAV files chunk by chunk and PCM files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace testfiles {

using Bytes = std::vector<std::uint8_t>;

inline void append16(Bytes& bytes, std::uint16_t value) {
    // Little-endian: low byte first, so 0x1234 is written as 0x34, 0x12.
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void append32(Bytes& bytes, std::uint32_t value) {
    // Little-endian, lowest byte first.
    for (int n = 0; n < 4; ++n) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
    }
}

inline void appendText(Bytes& bytes, const char* text) {
    // Copies the text without its terminating NUL, so a four-character id adds exactly four bytes.
    while (*text != '\0') {
        bytes.push_back(static_cast<std::uint8_t>(*text++));
    }
}

// One chunk: id, size (as given, or the body's size), body and the pad byte of odd sizes.
inline Bytes chunk(const char* id, const Bytes& body, std::int64_t declaredSize = -1) {
    Bytes bytes;
    appendText(bytes, id);
    // A declared size of 0 or more is written as given even when it disagrees with the body, so
    // tests can build inconsistent chunks. The default −1 uses the body's length.
    append32(bytes, declaredSize < 0 ? static_cast<std::uint32_t>(body.size())
                                     : static_cast<std::uint32_t>(declaredSize));
    bytes.insert(bytes.end(), body.begin(), body.end());
    // The pad byte keeps the next chunk at an even offset and is not counted in the size field.
    if (body.size() % 2 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

inline Bytes formatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                        std::uint16_t bits) {
    Bytes body;
    // Bytes per frame are channels × whole bytes per sample, e.g. 2 × 2 = 4 for 16-bit stereo and
    // 1 × 3 = 3 for 24-bit mono.
    const auto blockAlign = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    append16(body, tag);
    append16(body, channels);
    append32(body, rate);
    // Byte rate, e.g. 22050 × 4 = 88200 for 16-bit stereo at 22050 Hz.
    append32(body, rate * blockAlign);
    append16(body, blockAlign);
    append16(body, bits);
    return body;
}

// "RIFF", size, "WAVE" and the chunks.
inline Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes inner;
    appendText(inner, "WAVE");
    for (const Bytes& part : chunks) {
        inner.insert(inner.end(), part.begin(), part.end());
    }
    Bytes bytes;
    appendText(bytes, "RIFF");
    // The RIFF size counts "WAVE" and every chunk, but not its own eight-byte id and size.
    append32(bytes, static_cast<std::uint32_t>(inner.size()));
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}

// A canonical WAV file.
inline Bytes wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                 const Bytes& data) {
    return riff({chunk("fmt ", formatBody(tag, channels, rate, bits)), chunk("data", data)});
}

inline Bytes samples16(std::initializer_list<int> values) {
    Bytes bytes;
    for (const int value : values) {
        // Going through int16_t stores negative values in two's complement, e.g. −1000 as 0xFC18,
        // written as 0x18, 0xFC.
        append16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return bytes;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    // Truncation replaces whatever the file held before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads little-endian without bounds checks, so offset + 3 must lie inside bytes.
inline std::uint32_t read32(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline std::uint16_t read16(const Bytes& bytes, std::size_t offset) {
    // The bytes are promoted to int before the shift, so the high byte is not lost.
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

using testing_support::TemporaryDirectory;

// Does a file (of any kind) exist?
inline bool exists(const std::string& path) {
    struct stat status {};
    // Any successful stat counts, so a directory also exists.
    return stat(path.c_str(), &status) == 0;
}

// Is a program on the PATH?
inline bool haveProgram(const char* name) {
    // The shell's command -v looks the name up on PATH. Its output is discarded, and exit status 0
    // means the program was found.
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace testfiles
