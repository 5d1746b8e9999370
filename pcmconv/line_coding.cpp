// Tables of the line coding, computed once at compile time.
#include "line_coding.h"

#include <array>
#include <bit>
#include <cassert>

namespace pcmconv {
namespace {

// Bit n moves to bit 7 − n: 0x01 becomes 0x80, and 0x2A becomes 0x54.
constexpr std::uint8_t reverse(std::uint8_t byte) {
    std::uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((byte & (1U << bit)) != 0) {
            result = static_cast<std::uint8_t>(result | (0x80U >> bit));
        }
    }
    return result;
}

// The segment-and-mantissa index of a 13-bit magnitude (0 … 4096).
constexpr int aLawIndex(int magnitude) {
    // Only −4096 reaches 4096; it gets index 128, one past the largest positive index, 127.
    if (magnitude >= 4096) {
        return 128;
    }
    // Below 32 the step is 2: magnitude 5 gives 2.
    if (magnitude < 32) {
        return magnitude / 2;
    }
    // Above that, the segment is the top bit's position minus 4, and the mantissa is the four bits
    // below it. 125 has bit width 7, so segment 2 and (125 >> 2) & 15 = 15, giving index 47.
    const int segment = (std::bit_width(static_cast<unsigned>(magnitude)) - 1) - 4;
    return segment * 16 + ((magnitude >> segment) & 15);
}

// The line code of a 13-bit value i (−4096 … 4095).
constexpr std::uint8_t encode13(int i) {
    // The index is placed above or below 128 by sign, then masked with one of two constants and
    // bit-reversed. 125 gives k = 175 = 0xAF, 0xAF ^ 0xD5 = 0x7A, reversed 0x5E, as the asserts
    // check. −1 and 0 both get m = 0 and k = 128, so they share a code.
    const int m = aLawIndex(i < 0 ? -i : i);
    const int k = i >= 0 ? 128 + m : 128 - m;
    const int aLaw = k >= 128 ? (k ^ 0xD5) : (k ^ 0xAA);
    return reverse(static_cast<std::uint8_t>(aLaw & 0xFF));
}

constexpr int aLawLinear(std::uint8_t aLaw) {
    // Segment 0 gets a fixed offset of 8. Higher segments add 0x108 and double per segment, so the
    // largest magnitude is (240 + 264) << 6 = 32256. A set top bit means positive.
    const int value = aLaw ^ 0x55;
    int magnitude = (value & 0x0F) << 4;
    const int segment = (value & 0x70) >> 4;
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude = (magnitude + 0x108) << (segment - 1);
    }
    return (value & 0x80) != 0 ? magnitude : -magnitude;
}

constexpr int muLawLinear(std::uint8_t muLaw) {
    // The byte is inverted, expanded with the bias 0x84, and the bias is taken off again, so the
    // largest magnitude is (120 + 132) << 7 − 132 = 32124. A set top bit in the inverted byte
    // means negative.
    const int value = ~muLaw & 0xFF;
    int magnitude = (((value & 0x0F) << 3) + 0x84) << ((value & 0x70) >> 4);
    magnitude -= 0x84;
    return (value & 0x80) != 0 ? -magnitude : magnitude;
}

// Floor division for a negative numerator as well.
constexpr int floorDivide(int numerator, int denominator) {
    // C++ division truncates toward zero. −7 / 2 is −3 with a remainder, and the signs differ, so
    // −4 is returned.
    const int quotient = numerator / denominator;
    return (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) ? quotient - 1
                                                                                    : quotient;
}

struct DecodeException {
    std::uint8_t code;
    std::uint8_t sample;
};

// Bytes whose 8-bit samples the system has always produced other than by the formula.
constexpr std::array<DecodeException, 24> kDecodeExceptions{{
    {0x14, 247}, {0x15, 8},   {0x25, 58},  {0x2D, 93},  {0x4E, 131}, {0x52, 130},
    {0x56, 136}, {0x58, 144}, {0x5A, 129}, {0x5E, 132}, {0x74, 239}, {0x75, 16},
    {0x76, 135}, {0x94, 243}, {0x95, 12},  {0xA4, 193}, {0xA5, 62},  {0xAB, 128},
    {0xAC, 160}, {0xAD, 95},  {0xD4, 251}, {0xD5, 4},   {0xF4, 235}, {0xF5, 20},
}};

constexpr std::array<std::uint8_t, 256> makeReverseTable() {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = reverse(static_cast<std::uint8_t>(byte));
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const int linear = aLawLinear(reverse(static_cast<std::uint8_t>(code)));
        // The code is bit-reversed, expanded and scaled so that ±32256 lands on 1 or 255 around
        // 128, with the sign turned round. 0x54 reverses to 0x2A, expands to −32256, and gives 128
        // + 127 = 255.
        table[code] = static_cast<std::uint8_t>(128 + floorDivide(-linear * 127, 32256));
    }
    // The exceptions are written after the formula, so they take precedence over it.
    for (const DecodeException& exception : kDecodeExceptions) {
        table[exception.code] = exception.sample;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> makeEncode8Table() {
    std::array<std::uint8_t, 256> table{};
    for (int sample = 0; sample < 256; ++sample) {
        // An unsigned 8-bit sample is centred on 0, widened to 16 bits and shifted down to 13, as
        // the 16-bit path does. 255 gives 127 × 256 >> 3 = 4064, and 128 gives 0 and so 0xAA.
        table[sample] = encode13(((sample - 128) * 256) >> 3);
    }
    return table;
}

constexpr std::array<std::uint8_t, 8192> makeEncode13Table() {
    std::array<std::uint8_t, 8192> table{};
    for (int i = -4096; i < 4096; ++i) {
        // Offset by 4096, so −4096 sits at index 0 and 4095 at 8191.
        table[static_cast<std::size_t>(i + 4096)] = encode13(i);
    }
    return table;
}

constexpr std::array<std::int16_t, 256> makeLinearTable(int (*decode)(std::uint8_t)) {
    std::array<std::int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = static_cast<std::int16_t>(decode(static_cast<std::uint8_t>(byte)));
    }
    return table;
}

// Every table is built at compile time, so each exported function below is a single lookup.
constexpr auto kReverse = makeReverseTable();
constexpr auto kDecode = makeDecodeTable();
constexpr auto kEncode8 = makeEncode8Table();
constexpr auto kEncode13 = makeEncode13Table();
constexpr auto kALawLinear = makeLinearTable(aLawLinear);
constexpr auto kMuLawLinear = makeLinearTable(muLawLinear);

// The worked examples of the coding, checked by the compiler.
static_assert(encode13(0) == 0xAA);
// The operands are 16-bit samples shifted down to 13 bits, as encodeLinear16 does.
static_assert(encode13(16 >> 3) == 0x2A);
static_assert(encode13(-16 >> 3) == 0xAB);
static_assert(encode13(1000 >> 3) == 0x5E);
static_assert(encode13(-1000 >> 3) == 0xDF);
static_assert(encode13(32767 >> 3) == 0x54);
static_assert(encode13(-32768 >> 3) == 0x55);
static_assert(kEncode8[0x80] == 0xAA);
static_assert(kDecode[0x54] == 255 && kDecode[0x55] == 1 && kDecode[0x2A] == 128);
static_assert(kDecode[0xAA] == 128 && kDecode[0xDF] == 124);

}  // namespace

std::uint8_t reverseBits(std::uint8_t byte) {
    return kReverse[byte];
}

std::uint8_t encodeLinear16(std::int16_t sample) {
    // The right shift of a negative value is arithmetic, so −32768 >> 3 = −4096 lands at index 0
    // and 32767 at 8191; every 16-bit sample has an entry.
    return kEncode13[static_cast<std::size_t>((sample >> 3) + 4096)];
}

std::uint8_t encodeUnsigned8(std::uint8_t sample) {
    return kEncode8[sample];
}

std::uint8_t decodeToUnsigned8(std::uint8_t code) {
    return kDecode[code];
}

std::int16_t aLawToLinear(std::uint8_t aLaw) {
    return kALawLinear[aLaw];
}

std::int16_t muLawToLinear(std::uint8_t muLaw) {
    return kMuLawLinear[muLaw];
}

void decodeBlock(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
    // The assertion disappears in a release build; only source.size() bytes are written either
    // way.
    assert(destination.size() >= source.size());
    for (std::size_t n = 0; n < source.size(); ++n) {
        destination[n] = kDecode[source[n]];
    }
}

void encodeBlock8(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
    assert(destination.size() >= source.size());
    for (std::size_t n = 0; n < source.size(); ++n) {
        destination[n] = kEncode8[source[n]];
    }
}

void encodeBlock16(std::span<std::uint8_t> destination, std::span<const std::int16_t> source) {
    assert(destination.size() >= source.size());
    for (std::size_t n = 0; n < source.size(); ++n) {
        destination[n] = kEncode13[static_cast<std::size_t>((source[n] >> 3) + 4096)];
    }
}

void reverseBlock(std::span<std::uint8_t> destination, std::span<const std::uint8_t> source) {
    assert(destination.size() >= source.size());
    for (std::size_t n = 0; n < source.size(); ++n) {
        destination[n] = kReverse[source[n]];
    }
}

}  // namespace pcmconv
