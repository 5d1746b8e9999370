// The B channel's audio coding: 8000 samples per second, one byte each, G.711 A-law with
// inverted polarity and the bits of every byte in reverse order (as ISDN cards hand them
// to CAPI applications and as the system's PCM files store them).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sim {

inline constexpr int kLineSamplesPerSecond = 8000;

// G.711 A-law of a 16-bit linear sample, and back (ITU-T G.711, table 1a).
std::uint8_t encodeALaw(std::int16_t linear);
std::int16_t decodeALaw(std::uint8_t code);
// G.711 µ-law to 16-bit linear (for µ-law WAV files).
std::int16_t decodeMuLaw(std::uint8_t code);

// One line byte for a linear sample, and back.
std::uint8_t encodeLineSample(std::int16_t linear);
std::int16_t decodeLineSample(std::uint8_t line);

std::string encodeLine(std::span<const std::int16_t> samples);

}  // namespace sim
