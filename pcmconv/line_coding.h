// The line coding of the B channel and of the system's PCM files.
//
// One byte per sample at 8000 samples per second: ITU-T G.711 A-law with the bit order of
// each byte reversed (bit 0 is the first bit on the line, as CAPI delivers B-channel
// audio) and with inverted polarity (a positive linear sample gives a negative A-law
// value). Encoding a 16-bit signed sample s:
//
//   1. i = s >> 3 (arithmetic; a 13-bit value −4096 … 4095)
//   2. m = the A-law segment-and-mantissa index of |i| (0 … 127): |i| / 2 below 32, else
//      seg × 16 + ((|i| >> seg) & 15) with seg = (position of the highest set bit) − 4;
//      |i| = 4096 gives 128
//   3. k = 128 + m for i ≥ 0, 128 − m for i < 0
//   4. the byte is k ^ D5h (k ≥ 128) or k ^ AAh (k < 128), bits reversed.
//
// An 8-bit unsigned sample x is encoded as the 16-bit sample (x − 128) × 256.
// Decoding gives 8-bit unsigned samples: 128 + floor(−L × 127 / 32256), where L is the
// G.711 linear value (±8 … ±32256) of the byte with its bits reversed — except for 24
// bytes whose values the system has always produced differently and which are kept.
#pragma once

#include <cstdint>
#include <span>

namespace pcmconv {

// The byte with its bit order reversed (bit 0 ↔ bit 7, …).
std::uint8_t reverseBits(std::uint8_t byte);

// The line code of a 16-bit signed linear sample.
std::uint8_t encodeLinear16(std::int16_t sample);
// The line code of an 8-bit unsigned sample (128 is silence).
std::uint8_t encodeUnsigned8(std::uint8_t sample);
// The 8-bit unsigned sample of a line code.
std::uint8_t decodeToUnsigned8(std::uint8_t code);

// The G.711 A-law linear value of a byte in the standard bit order (±8 … ±32256), as
// every A-law decoder computes it; used to read A-law and µ-law WAV files.
std::int16_t aLawToLinear(std::uint8_t aLaw);
// The same for G.711 µ-law (±4 … ±32124).
std::int16_t muLawToLinear(std::uint8_t muLaw);

// Block forms; `destination` must be at least as long as `source`.
void decodeBlock(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);
void encodeBlock8(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);
void encodeBlock16(std::span<std::uint8_t> destination, std::span<const std::int16_t> source);
void reverseBlock(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source);

}  // namespace pcmconv
