// G.711 A-law and the bit-reversed, inverted line coding of the B channel.
#include "sim/line_coding.h"

#include <algorithm>

namespace sim {

namespace {

// Moves bit 0 to bit 7, bit 1 to bit 6 and so on; e.g. 0x01 becomes 0x80.
std::uint8_t reverseBits(std::uint8_t value) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        reversed = static_cast<std::uint8_t>((reversed << 1) | ((value >> bit) & 1));
    }
    return reversed;
}

// Clamped because -(-32768) does not fit in 16 bits; it becomes 32767.
std::int16_t negated(int value) {
    return static_cast<std::int16_t>(std::clamp(-value, -32768, 32767));
}

}  // namespace

// Example: 1000 gives magnitude 125, which is above 31 and 63 but not 127, so segment 2; code is
// 0x20 | (125 >> 2 & 0x0F) = 0x2F, and 0x2F ^ 0xD5 = 0xFA.
std::uint8_t encodeALaw(std::int16_t linear) {
    // A-law works on 13-bit magnitudes in eight segments of doubling step size.
    int magnitude = linear >> 3;
    std::uint8_t mask = 0xD5;
    if (magnitude < 0) {
        mask = 0x55;
        // The extra -1 makes negatives symmetric: -1 becomes magnitude -1 >> 3 = -1 and then 0,
        // the same as +1.
        magnitude = -magnitude - 1;
    }
    int segment = 0;
    while (segment < 8 && magnitude > (0x20 << segment) - 1) {
        ++segment;
    }
    if (segment >= 8) {
        return static_cast<std::uint8_t>(0x7F ^ mask);
    }
    int code = segment << 4;
    code |= segment < 2 ? (magnitude >> 1) & 0x0F : (magnitude >> segment) & 0x0F;
    return static_cast<std::uint8_t>(code ^ mask);
}

// Example: 0xFA ^ 0x55 = 0xAF; mantissa 15 gives 240, segment 2 adds 0x108 for 504 and shifts once
// to 1008; bit 7 is set, so +1008, which is 1000 after its round trip.
std::int16_t decodeALaw(std::uint8_t code) {
    const int value = code ^ 0x55;
    int linear = (value & 0x0F) << 4;
    const int segment = (value & 0x70) >> 4;
    if (segment == 0) {
        linear += 8;
    } else {
        linear += 0x108;
        linear <<= segment - 1;
    }
    return static_cast<std::int16_t>((value & 0x80) != 0 ? linear : -linear);
}

// Example: code 0xFF inverts to 0, giving 0x84 - 0x84 = 0; code 0x00 inverts to 0xFF, giving (120
// + 132) << 7 = 32256 and, with bit 7 set, 132 - 32256 = -32124.
std::int16_t decodeMuLaw(std::uint8_t code) {
    const int value = ~code & 0xFF;
    int linear = ((value & 0x0F) << 3) + 0x84;
    linear <<= (value & 0x70) >> 4;
    return static_cast<std::int16_t>((value & 0x80) != 0 ? 0x84 - linear : linear - 0x84);
}

std::uint8_t encodeLineSample(std::int16_t linear) {
    // Order matters: negate, then A-law, then reverse the bits; decodeLineSample undoes the steps
    // in the mirror order.
    return reverseBits(encodeALaw(negated(linear)));
}

std::int16_t decodeLineSample(std::uint8_t line) {
    return negated(decodeALaw(reverseBits(line)));
}

// One byte per sample, so the result's length equals the sample count.
std::string encodeLine(std::span<const std::int16_t> samples) {
    std::string line;
    line.reserve(samples.size());
    for (const std::int16_t sample : samples) {
        line.push_back(static_cast<char>(encodeLineSample(sample)));
    }
    return line;
}

}  // namespace sim
