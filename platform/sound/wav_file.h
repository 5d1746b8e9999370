// Reading the layout of a RIFF/WAVE file: its format and where its sample data lie.
//
// WAV files from the wild are read chunk by chunk rather than by the canonical 44-byte
// layout: LIST, fact, cue and every other unknown chunk are skipped, the "fmt " and "data"
// chunks are found wherever they lie, odd chunk sizes are followed by their pad byte, and a
// data size of 0 or one reaching past the end of the file means "to the end of the file"
// (files written by recorders that never came back to fix their header).
// WAVE_FORMAT_EXTENSIBLE is resolved to the format tag of its sub-format GUID.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The format tags the system knows by name.
enum WavFormatTag : std::uint16_t {
    kWavFormatPcm = 1,
    kWavFormatFloat = 3,
    kWavFormatALaw = 6,
    kWavFormatMuLaw = 7,
    kWavFormatExtensible = 0xFFFE,
};

struct WavFormat {
    std::uint16_t formatTag = 0;  // after resolving WAVE_FORMAT_EXTENSIBLE
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;  // in frames per second
    std::uint32_t byteRate = 0;    // as stored; not trusted
    std::uint16_t blockAlign = 0;  // as stored; not trusted
    std::uint16_t bitsPerSample = 0;
};

struct WavLayout {
    WavFormat format;
    std::uint64_t dataOffset = 0;  // in bytes from the start of the file
    std::uint64_t dataSize = 0;    // in bytes, never past the end of the file
};

enum class WavReadError {
    None,
    CannotOpen,  // the file cannot be opened for reading
    NotWave,     // no "RIFF" … "WAVE" at the start
    Damaged,     // header cut short, no or too short "fmt " chunk, no "data" chunk
};

// Reads the layout of the open file `file` (its position afterwards is unspecified).
// Writes `layout` only on success.
[[nodiscard]] WavReadError readWavLayout(std::FILE* file, WavLayout& layout);

// The same for a path.
[[nodiscard]] WavReadError readWavLayout(const std::string& path, WavLayout& layout);

}  // namespace platform
