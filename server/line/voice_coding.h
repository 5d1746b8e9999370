// The server's own conversions of the line coding: received bytes to signed 8-bit samples
// for DTMF detection and level measurement, samples back to bytes for tones, and the sine
// table of the tones.
//
// A byte decodes to the negated G.711 A-law value of the bit-reversed byte divided by 256
// (bytes 0x55 and 0xD5 give -126 and -122, byte 0x00 gives 21); the sign is immaterial to
// every use here. Encoding takes the byte whose decoded value lies nearest.
#pragma once

#include <cstdint>
#include <span>

namespace server {

std::int8_t decodeSample(std::uint8_t code);
std::uint8_t encodeSample(std::int8_t sample);

// Decodes min(destination, source) samples.
void decodeSamples(std::span<std::int8_t> destination, std::span<const std::uint8_t> source);

// One sine period in 256 steps, -32 … 31 (31.5 × sin(2πi/256), rounded down).
std::int8_t sineValue(std::uint8_t index);

}  // namespace server
