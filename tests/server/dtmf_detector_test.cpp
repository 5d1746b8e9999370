// In-band DTMF detection of tones that went through the line coding.
#include "server/dsp/dtmf_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "pcmconv/line_coding.h"
#include "server/line/voice_coding.h"
#include "tests/support/case_name.h"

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

// ---- Keys in a stream of pieces: twist, duration, pauses, frequency tolerance, talk-off ----

constexpr double kSampleRate = 8000.0;  // Hz
// The amplitude of a 0 dBm0 sine in decoded 8-bit samples (+3.14 dBm0 fills the range).
const double kZeroDbm0Amplitude = 128.0 * std::pow(10.0, -3.14 / 20.0);

struct Tone {
    double frequency;  // Hz
    double dbm0;
};

// A stretch of the caller's audio: the tones (none: silence) for a number of milliseconds.
struct Stretch {
    std::vector<Tone> tones;
    int milliseconds;
};

std::vector<Tone> keyTones(char key, double rowDbm0, double twistDb, double deviation = 0.0) {
    const std::size_t index = std::string_view(kKeys).find(key);
    return {{kRows[index / 4] * (1 + deviation), rowDbm0},
            {kColumns[index % 4] * (1 + deviation), rowDbm0 + twistDb}};
}

Stretch pause(int milliseconds) {
    return {{}, milliseconds};
}

// The keys the detector reports when the stretches, after `leadSamples` of silence and
// followed by 100 ms of silence, pass the line coding and arrive in pieces.
std::string keysInStretches(const std::vector<Stretch>& stretches, int leadSamples) {
    std::vector<double> signal(static_cast<std::size_t>(leadSamples), 0.0);
    for (const Stretch& stretch : stretches) {
        const int samples = stretch.milliseconds * 8;
        for (int n = 0; n < samples; ++n) {
            double value = 0.0;
            for (const Tone& tone : stretch.tones) {
                value += kZeroDbm0Amplitude * std::pow(10.0, tone.dbm0 / 20.0) *
                         std::sin(2 * std::numbers::pi * tone.frequency * n / kSampleRate + 0.3);
            }
            signal.push_back(value);
        }
    }
    signal.insert(signal.end(), 800, 0.0);
    std::string keys;
    server::DtmfDetector detector;
    Piece piece{};
    for (std::size_t start = 0; start + piece.size() <= signal.size(); start += piece.size()) {
        for (std::size_t n = 0; n < piece.size(); ++n) {
            const auto sample =
                static_cast<std::int8_t>(std::lround(std::clamp(signal[start + n], -128.0, 127.0)));
            piece[n] = server::decodeSample(server::encodeSample(sample));
        }
        if (const char key = detector.examine(piece); key != 0) {
            keys += key;
        }
    }
    return keys;
}

// Where the audio begins within the first piece: every alignment of the windows matters.
constexpr int kLeads[] = {0, 17, 40, 64, 101, 128, 150, 200, 233, 255};

struct KeyCase {
    const char* name;
    int toneMilliseconds;
    double twistDb;    // column tone minus row tone
    double deviation;  // of both frequencies, as a fraction
    bool found;
};

const KeyCase kKeyCases[] = {
    {"tone_40ms", 40, 0.0, 0.0, true},
    {"twist_plus_4db", 40, 4.0, 0.0, true},
    {"twist_minus_8db", 40, -8.0, 0.0, true},
    {"twist_plus_8db", 100, 8.0, 0.0, false},
    {"twist_minus_13db", 100, -13.0, 0.0, false},
    {"tone_20ms", 20, 0.0, 0.0, false},
    {"tone_15ms", 15, 0.0, 0.0, false},
    {"tone_10ms", 10, 0.0, 0.0, false},
    {"frequencies_1_5_percent_high", 60, 0.0, 0.015, true},
    {"frequencies_1_5_percent_low", 60, 0.0, -0.015, true},
    {"frequencies_3_5_percent_high", 100, 0.0, 0.035, false},
    {"frequencies_3_5_percent_low", 100, 0.0, -0.035, false},
};

class DtmfKeyPress : public testing::TestWithParam<KeyCase> {};

TEST_P(DtmfKeyPress, EveryKeyAtEveryAlignment) {
    const KeyCase& c = GetParam();
    for (const char key : std::string_view(kKeys)) {
        for (const int lead : kLeads) {
            const std::string expected = c.found ? std::string(1, key) : std::string();
            EXPECT_EQ(
                keysInStretches(
                    {{keyTones(key, -10.0, c.twistDb, c.deviation), c.toneMilliseconds}}, lead),
                expected)
                << "key " << key << ", " << lead << " samples in";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, DtmfKeyPress, testing::ValuesIn(kKeyCases),
                         testing_support::caseName<KeyCase>);

struct StreamCase {
    const char* name;
    std::vector<Stretch> stretches;
    const char* keys;
};

// A vowel at 110 Hz with its first two formants (resonances 100 Hz wide, as in speech) on
// 770 Hz and 1210 Hz: its loudest harmonics, the 7th and the 11th, lie on the frequencies
// of key '4'.
std::vector<Tone> vowelOnKeyFour() {
    const auto resonance = [](double f, double formant) {
        constexpr double kHalfBandwidth = 50.0;  // Hz
        return 1.0 / std::sqrt(1.0 + std::pow((f - formant) / kHalfBandwidth, 2));
    };
    std::vector<Tone> harmonics;
    for (int n = 1; n <= 30; ++n) {
        const double f = 110.0 * n;
        const double amplitude = resonance(f, 770.0) + 0.8 * resonance(f, 1210.0);
        harmonics.push_back({f, -12.0 + 20.0 * std::log10(amplitude)});
    }
    return harmonics;
}

const StreamCase kStreamCases[] = {
    {"same_key_after_40ms_pause",
     {{keyTones('5', -10, 0), 40}, pause(40), {keyTones('5', -10, 0), 40}},
     "55"},
    {"dropout_of_10ms_is_one_press",
     {{keyTones('5', -10, 0), 60}, pause(10), {keyTones('5', -10, 0), 60}},
     "5"},
    {"held_two_seconds_is_one_press", {{keyTones('#', -10, 0), 2000}}, "#"},
    {"fast_dialling",
     {{keyTones('0', -10, 0), 40},
      pause(40),
      {keyTones('8', -10, 0), 40},
      pause(40),
      {keyTones('9', -10, 0), 40},
      pause(40),
      {keyTones('*', -10, 0), 40}},
     "089*"},
    {"speech_like_vowel_on_key_4", {{vowelOnKeyFour(), 500}}, ""},
    {"key_pair_with_a_third_tone_as_loud", {{{{770, -10}, {1336, -10}, {1000, -10}}, 500}}, ""},
    // The tones of key '9' played by an instrument: the harmonics within the telephone band.
    {"key_pair_rich_in_harmonics",
     {{{{852, -10}, {1477, -10}, {1704, -13}, {2954, -13}, {2556, -16}}, 500}},
     ""},
    {"chord_of_four_tones", {{{{697, -12}, {880, -12}, {1046, -12}, {1209, -12}}, 500}}, ""},
    {"quieter_than_30_dbm0", {{keyTones('1', -34, 0), 200}}, ""},
};

class DtmfStream : public testing::TestWithParam<StreamCase> {};

TEST_P(DtmfStream, KeysAtEveryAlignment) {
    for (const int lead : kLeads) {
        EXPECT_EQ(keysInStretches(GetParam().stretches, lead), GetParam().keys)
            << lead << " samples in";
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, DtmfStream, testing::ValuesIn(kStreamCases),
                         testing_support::caseName<StreamCase>);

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
