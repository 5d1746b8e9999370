// Decode, encode and sine tables, built once from the line coding of the PCM library.
#include "voice_coding.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "pcmconv/line_coding.h"

namespace server {
namespace {

struct Tables {
    std::array<std::int8_t, 256> decode{};
    std::array<std::uint8_t, 256> encode{};  // by sample + 128
    std::array<std::int8_t, 256> sine{};

    Tables() {
        for (int code = 0; code < 256; ++code) {
            const int linear =
                pcmconv::aLawToLinear(pcmconv::reverseBits(static_cast<std::uint8_t>(code)));
            decode[static_cast<std::size_t>(code)] = static_cast<std::int8_t>(-linear / 256);
        }
        for (int sample = -128; sample < 128; ++sample) {
            int best = 0;
            for (int code = 1; code < 256; ++code) {
                if (std::abs(decode[static_cast<std::size_t>(code)] - sample) <
                    std::abs(decode[static_cast<std::size_t>(best)] - sample)) {
                    best = code;
                }
            }
            encode[static_cast<std::size_t>(sample + 128)] = static_cast<std::uint8_t>(best);
        }
        for (int i = 0; i < 256; ++i) {
            sine[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(
                std::floor(31.5 * std::sin(2.0 * std::numbers::pi * i / 256.0)));
        }
    }
};

const Tables& tables() {
    static const Tables built;
    return built;
}

}  // namespace

std::int8_t decodeSample(std::uint8_t code) {
    return tables().decode[code];
}

std::uint8_t encodeSample(std::int8_t sample) {
    return tables().encode[static_cast<std::size_t>(sample + 128)];
}

void decodeSamples(std::span<std::int8_t> destination, std::span<const std::uint8_t> source) {
    const Tables& t = tables();
    const std::size_t count = std::min(destination.size(), source.size());
    for (std::size_t i = 0; i < count; ++i) {
        destination[i] = t.decode[source[i]];
    }
}

std::int8_t sineValue(std::uint8_t index) {
    return tables().sine[index];
}

}  // namespace server
