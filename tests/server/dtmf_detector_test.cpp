// In-band DTMF detection of tones that went through the line coding.
#include "server/dsp/dtmf_detector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "pcmconv/line_coding.h"
#include "server/line/voice_coding.h"

namespace {

using Piece = std::array<std::int8_t, server::kDtmfPieceSamples>;

constexpr double kRows[] = {697, 770, 852, 941};
constexpr double kColumns[] = {1209, 1336, 1477, 1633};
constexpr const char* kKeys = "123A456B789C*0#D";

// The key a fresh detector finds in one piece.
char keyOf(const Piece& piece) {
    server::DtmfDetector detector;
    return detector.examine(piece);
}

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
            EXPECT_EQ(keyOf(tones(kRows[row], kColumns[column], 40)), expected)
                << "row " << row << " column " << column;
            // The phase at which the piece starts does not matter.
            EXPECT_EQ(keyOf(tones(kRows[row], kColumns[column], 40, 97)), expected);
        }
    }
}

TEST(DtmfDetector, NoKeyInSilenceSpeechLikeOrSingleTones) {
    EXPECT_EQ(keyOf(Piece{}), 0);
    EXPECT_EQ(keyOf(tones(852, 0, 60)), 0) << "a row tone alone";
    EXPECT_EQ(keyOf(tones(1336, 0, 60)), 0) << "a column tone alone";
    EXPECT_EQ(keyOf(tones(400, 2500, 50)), 0) << "tones outside the grid";
    EXPECT_EQ(keyOf(tones(697, 1209, 0.4)), 0) << "far too quiet";
}

// Line bytes made by sox: A-law at 8000 Hz, bit-reversed as on the B channel. Empty when
// sox is not there.
std::string soxLineBytes(const std::string& synth) {
    // -D: no dither, -R: repeatable noise, so the same synthesis gives the same bytes every time.
    const std::string command =
        "sox -q -D -R -n -r 8000 -c 1 -t al - synth " + synth + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string bytes;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        bytes.append(buffer, count);
    }
    pclose(pipe);
    for (char& byte : bytes) {
        byte = static_cast<char>(pcmconv::reverseBits(static_cast<std::uint8_t>(byte)));
    }
    return bytes;
}

// The keys found in line bytes, examined piece by piece and each press reported once.
std::string keysIn(const std::string& bytes) {
    std::string keys;
    server::DtmfDetector detector;
    Piece piece{};
    for (std::size_t start = 0; start + piece.size() <= bytes.size(); start += piece.size()) {
        for (std::size_t n = 0; n < piece.size(); ++n) {
            piece[n] = server::decodeSample(static_cast<std::uint8_t>(bytes[start + n]));
        }
        if (const char key = detector.examine(piece); key != 0) {
            keys += key;
        }
    }
    return keys;
}

struct SoxCase {
    const char* name;
    const char* level;     // sox gain of each tone, as a fraction of full scale
    const char* duration;  // seconds
};

const SoxCase kSoxCases[] = {
    {"loud_short", "0.5", "0.07"},
    {"quiet_long", "0.12", "0.5"},
    {"medium", "0.3", "0.1"},
};

class DtmfFromSox : public testing::TestWithParam<SoxCase> {};

TEST_P(DtmfFromSox, EveryKeyOnce) {
    const SoxCase& c = GetParam();
    for (int index = 0; index < 16; ++index) {
        const std::string synth = std::string(c.duration) + " sine " +
                                  std::to_string(static_cast<int>(kRows[index / 4])) + " sine " +
                                  std::to_string(static_cast<int>(kColumns[index % 4])) + " vol " +
                                  c.level;
        const std::string bytes = soxLineBytes(synth);
        if (bytes.empty()) {
            GTEST_SKIP() << "sox is not installed";
        }
        EXPECT_EQ(keysIn(bytes), std::string(1, kKeys[index])) << synth;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DtmfFromSox, testing::ValuesIn(kSoxCases),
                         [](const testing::TestParamInfo<SoxCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(DtmfFromSox, NoiseAndSilenceGiveNoKey) {
    for (const std::string synth : {"2 pinknoise vol 0.3", "2 brownnoise vol 0.5",
                                    "2 whitenoise vol 0.1", "1 sine 300-3000 vol 0.5"}) {
        const std::string bytes = soxLineBytes(synth);
        if (bytes.empty()) {
            GTEST_SKIP() << "sox is not installed";
        }
        EXPECT_EQ(keysIn(bytes), "") << synth;
    }
    EXPECT_EQ(keysIn(std::string(16000, static_cast<char>(server::encodeSample(0)))), "");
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
