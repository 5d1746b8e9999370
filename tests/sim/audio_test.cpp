// The parties' audio: generated tones and DTMF, PCM and WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "capiserver/tone_generator.h"
#include "pcmconv/line_coding.h"
#include "sim/audio_file.h"
#include "tests/support/temporary_directory.h"

namespace sim {
namespace {

using namespace capiserver;  // the tone generator the exchange shares

// Signal power at one frequency (Goertzel) over line-coded audio.
double powerAt(const std::string& line, double frequency) {
    // The Goertzel coefficient 2·cos(2πf/rate) uses the line byte rate as the sample rate, because
    // the line carries one coded byte per sample.
    const double coefficient =
        2.0 * std::cos(2.0 * std::numbers::pi * frequency / kLineBytesPerSecond);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (const char code : line) {
        // Each byte is decoded to an unsigned 8-bit sample centred on 128. Subtracting 128 removes
        // the constant offset, which would otherwise leak energy into every frequency bin.
        const double sample = pcmconv::decodeToUnsigned8(static_cast<std::uint8_t>(code)) - 128.0;
        // Goertzel recurrence: s[n] = x[n] + c·s[n−1] − s[n−2]. After the loop, previous and
        // beforePrevious hold the last two states.
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // Squared magnitude of the bin at this frequency. It is not normalised, so only ratios between
    // bins of the same block, as in the tests below, mean anything.
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

TEST(ToneGeneratorTest, DtmfDigitIsItsFrequencyPairFollowedByTheGap) {
    const ToneShape shape{100, 50, -10.0};
    const std::optional<std::string> tones = dtmfTones("1", shape);
    ASSERT_TRUE(tones.has_value());
    ASSERT_EQ(tones->size(), 800u + 400u);  // 100 ms tone and 50 ms gap at 8000 bytes/s
    const std::string tone = tones->substr(0, 800);
    // Digit 1 is the pair 697 Hz and 1209 Hz. Each of these must carry more than 50 times the
    // power of another row frequency (852) and another column frequency (1477) over the tone part
    // alone.
    EXPECT_GT(powerAt(tone, 697), 50 * powerAt(tone, 852));
    EXPECT_GT(powerAt(tone, 1209), 50 * powerAt(tone, 1477));
    // The 50 ms gap after the digit must be exactly the generator's own silence, not a faded tail
    // of the tone.
    EXPECT_EQ(tones->substr(800), silence(50));
}

TEST(ToneGeneratorTest, RefusesCharactersThatAreNoDtmfDigits) {
    // A single invalid character makes the whole string fail. No partial tones come back for the
    // digits before it.
    EXPECT_FALSE(dtmfTones("12x", {}).has_value());
    // All sixteen symbols, including * # and A–D, are accepted with a default-constructed shape.
    EXPECT_TRUE(dtmfTones("0123456789*#ABCD", {}).has_value());
}

TEST(ToneGeneratorTest, SilenceIsTheCodeOfZero) {
    const std::string quiet = silence(10);
    // At 8 bytes per millisecond, 10 ms of silence gives 80 bytes.
    ASSERT_EQ(quiet.size(), 80u);
    // Silence is the line code of linear sample 0, repeated for every byte.
    EXPECT_EQ(quiet, std::string(80, static_cast<char>(pcmconv::encodeLinear16(0))));
}

class AudioFileTest : public ::testing::Test {
protected:
    // Each test gets its own directory, so the file names below cannot collide between tests.
    testing_support::TemporaryDirectory directory_;
};

TEST_F(AudioFileTest, PcmFileSkipsItsNineByteHeader) {
    // "PCMa" plus "12345" makes the nine header bytes. Only what follows them ("audio") is
    // returned as line data, unchanged.
    directory_.write("msg.pcm", "PCMa12345audio");
    const AudioFileResult result = readAudioFile(directory_.file("msg.pcm"));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.line, "audio");
}

TEST_F(AudioFileTest, WavFileAt8000HzIsCodedSampleBySample) {
    // The extremes 32767 and −32768 check that the coding handles the ends of the 16-bit range.
    const std::int16_t samples[] = {0, 1000, -1000, 32767, -32768};
    std::string data;
    for (const std::int16_t sample : samples) {
        // WAV samples are 16-bit little-endian: low byte first, then high byte.
        data.push_back(static_cast<char>(sample & 0xFF));
        data.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    // The helpers write integers little-endian, as the RIFF format requires.
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // A 44-byte canonical header. The RIFF size is 36 plus the data length, and the fmt chunk is
    // 16 bytes: format 1, one channel, 8000 Hz, 16000 bytes/s (8000 × 2), block align 2, 16 bits.
    const std::string wave = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) +
                             u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16) + "data" +
                             u32(data.size()) + data;
    // The upper-case extension must still be read as a WAV file.
    directory_.write("voice.WAV", wave);
    const AudioFileResult result = readAudioFile(directory_.file("voice.WAV"));
    ASSERT_TRUE(result.ok) << result.error;
    // At 8000 Hz there is no resampling: five samples give five line bytes.
    ASSERT_EQ(result.line.size(), std::size(samples));
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(result.line[i]), pcmconv::encodeLinear16(samples[i]));
    }
}

TEST_F(AudioFileTest, BrokenWavFileGivesAGermanError) {
    // A RIFF header whose form type is "WAVX" instead of "WAVE". The test only checks that some
    // error text is present, not its wording.
    directory_.write("broken.wav", "RIFF\x04\x00\x00\x00WAVX");
    const AudioFileResult result = readAudioFile(directory_.file("broken.wav"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace sim
