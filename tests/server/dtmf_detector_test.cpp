// In-band DTMF detection of tones that went through the line coding.
#include "server/dtmf_detector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "server/voice_coding.h"

namespace {

using Piece = std::array<std::int8_t, server::kDtmfPieceSamples>;

constexpr double kRows[] = {697, 770, 852, 941};
constexpr double kColumns[] = {1209, 1336, 1477, 1633};
constexpr const char* kKeys = "123A456B789C*0#D";

// Two tones of the given amplitude each (in 8-bit sample units), sent over the line and
// decoded again.
Piece tones(double first, double second, double amplitude, int startSample = 0) {
    Piece piece{};
    for (std::size_t n = 0; n < piece.size(); ++n) {
        const double t = static_cast<double>(static_cast<int>(n) + startSample) / 8000.0;
        double value = amplitude * std::sin(2 * std::numbers::pi * first * t);
        if (second > 0) {
            value += amplitude * std::sin(2 * std::numbers::pi * second * t);
        }
        const auto sample = static_cast<std::int8_t>(std::lround(std::clamp(value, -128.0, 127.0)));
        piece[n] = server::decodeSample(server::encodeSample(sample));
    }
    return piece;
}

TEST(DtmfDetector, EveryKeyOfTheKeypad) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const char expected = kKeys[row * 4 + column];
            EXPECT_EQ(server::detectDtmfKey(tones(kRows[row], kColumns[column], 40)), expected)
                << "row " << row << " column " << column;
            // The phase at which the piece starts does not matter.
            EXPECT_EQ(server::detectDtmfKey(tones(kRows[row], kColumns[column], 40, 97)), expected);
        }
    }
}

TEST(DtmfDetector, NoKeyInSilenceSpeechLikeOrSingleTones) {
    EXPECT_EQ(server::detectDtmfKey(Piece{}), 0);
    EXPECT_EQ(server::detectDtmfKey(tones(852, 0, 60)), 0) << "a row tone alone";
    EXPECT_EQ(server::detectDtmfKey(tones(1336, 0, 60)), 0) << "a column tone alone";
    EXPECT_EQ(server::detectDtmfKey(tones(400, 2500, 50)), 0) << "tones outside the grid";
    EXPECT_EQ(server::detectDtmfKey(tones(697, 1209, 0.4)), 0) << "far too quiet";
}

TEST(VoiceCoding, DecodeValuesAndNearestEncoding) {
    EXPECT_NEAR(server::decodeSample(0x55), -128, 2);
    EXPECT_NEAR(server::decodeSample(0xD5), -124, 2);
    EXPECT_NEAR(server::decodeSample(0x00), 21, 2);
    EXPECT_NEAR(server::decodeSample(0x01), -22, 2);
    for (int sample = -128; sample < 128; ++sample) {
        const std::int8_t decoded =
            server::decodeSample(server::encodeSample(static_cast<std::int8_t>(sample)));
        // The nearest code: no other code decodes closer.
        for (int code = 0; code < 256; ++code) {
            EXPECT_LE(std::abs(decoded - sample),
                      std::abs(server::decodeSample(static_cast<std::uint8_t>(code)) - sample));
        }
    }
}

TEST(VoiceCoding, SineTableRange) {
    int smallest = 0;
    int largest = 0;
    for (int i = 0; i < 256; ++i) {
        smallest = std::min<int>(smallest, server::sineValue(static_cast<std::uint8_t>(i)));
        largest = std::max<int>(largest, server::sineValue(static_cast<std::uint8_t>(i)));
    }
    EXPECT_EQ(smallest, -32);
    EXPECT_EQ(largest, 31);
    EXPECT_EQ(server::sineValue(0), 0);
    EXPECT_EQ(server::sineValue(64), 31);
}

}  // namespace
