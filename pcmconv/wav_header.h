// The canonical 44-byte header of the WAV files the system writes.
#pragma once

#include <array>
#include <cstdint>

namespace pcmconv {

constexpr std::size_t kWavHeaderBytes = 44;
constexpr std::uint32_t kLineRate = 8000;  // in samples per second

// "RIFF", 36 + data length, "WAVEfmt ", 16, the format, "data", data length; all numbers
// little-endian. The byte rate and block alignment follow from the other fields.
std::array<std::uint8_t, kWavHeaderBytes> canonicalWavHeader(std::uint16_t formatTag,
                                                             std::uint16_t channels,
                                                             std::uint32_t sampleRate,
                                                             std::uint16_t bitsPerSample,
                                                             std::uint32_t dataLength);

}  // namespace pcmconv
