// Writing the canonical WAV header.
#include "wav_header.h"

#include <cstring>

namespace pcmconv {
namespace {

void put16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* bytes, std::uint32_t value) {
    for (int n = 0; n < 4; ++n) {
        bytes[n] = static_cast<std::uint8_t>(value >> (8 * n));
    }
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> canonicalWavHeader(std::uint16_t formatTag,
                                                             std::uint16_t channels,
                                                             std::uint32_t sampleRate,
                                                             std::uint16_t bitsPerSample,
                                                             std::uint32_t dataLength) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * (bitsPerSample / 8));
    std::array<std::uint8_t, kWavHeaderBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    put32(&header[4], 36 + dataLength);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    put32(&header[16], 16);
    put16(&header[20], formatTag);
    put16(&header[22], channels);
    put32(&header[24], sampleRate);
    put32(&header[28], sampleRate * blockAlign);
    put16(&header[32], blockAlign);
    put16(&header[34], bitsPerSample);
    std::memcpy(&header[36], "data", 4);
    put32(&header[40], dataLength);
    return header;
}

}  // namespace pcmconv
