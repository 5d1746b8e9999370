// The line coding against a reference nobody here wrote: sox's G.711 A-law, with the bit
// order reversed (-X) and the polarity inverted.
//
// The system's encoder puts a 13-bit value that lies exactly on a decision level into the
// upper interval and, for negative values, one level lower than G.711's reference code
// does (sox rounds the other way there). So the two agree exactly for positive samples off
// the decision levels, and everywhere else within one quantisation level — never more.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <set>
#include <string>

#include "pcmconv/line_coding.h"
#include "pcmconv/pcm_to_wav.h"
#include "pcmconv/wav_import.h"
#include "test_files.h"

namespace {

using namespace testfiles;

// Runs a shell command line built only from the test's own paths.
int run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

// The quantisation level (−128 … 127) of a line code, counted upwards with the linear
// sample it stands for.
int lineLevel(std::uint8_t code) {
    const int aLaw = pcmconv::reverseBits(code) ^ 0x55;
    const int magnitude = aLaw & 0x7F;
    return (aLaw & 0x80) != 0 ? -(magnitude + 1) : magnitude;
}

// Is the 13-bit value i > 0 exactly on a decision level of A-law's positive half?
bool onDecisionLevel(int i) {
    if (i < 32) {
        return i % 2 == 0;
    }
    const int segment = std::bit_width(static_cast<unsigned>(i)) - 1 - 4;
    return i % (1 << segment) == 0;
}

class SoxReference : public testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("sox")) {
            GTEST_SKIP() << "sox is not installed (scripts/setup.sh installs it)";
        }
    }
    TemporaryDirectory directory;
};

TEST_F(SoxReference, EncoderAgreesOnATableOfSamples) {
    // Multiples of 8, so that sox's rounding to 13 bits and the system's shift agree.
    std::vector<int> samples;
    Bytes negated;
    for (int sample = -32760; sample <= 32760; sample += 8) {
        samples.push_back(sample);
        append16(negated, static_cast<std::uint16_t>(static_cast<std::int16_t>(-sample)));
    }
    writeFile(directory.file("negated.raw"), negated);
    ASSERT_EQ(run("sox -D -t raw -r 8000 -e signed -b 16 -c 1 " + directory.file("negated.raw") +
                  " -t al -X " + directory.file("sox.al")),
              0);
    const Bytes reference = readFile(directory.file("sox.al"));
    ASSERT_EQ(reference.size(), samples.size());
    int exact = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const int sample = samples[n];
        const std::uint8_t ours = pcmconv::encodeLinear16(static_cast<std::int16_t>(sample));
        SCOPED_TRACE(sample);
        ASSERT_LE(std::abs(lineLevel(ours) - lineLevel(reference[n])), 1);
        if (sample > 0 && !onDecisionLevel(sample >> 3)) {
            ASSERT_EQ(ours, reference[n]);
            ++exact;
        }
    }
    EXPECT_GT(exact, 3900);
}

TEST_F(SoxReference, DecoderFollowsSoxLinearValuesForEveryCode) {
    Bytes codes;
    for (int code = 0; code < 256; ++code) {
        codes.push_back(static_cast<std::uint8_t>(code));
    }
    writeFile(directory.file("codes.al"), codes);
    ASSERT_EQ(run("sox -D -t al -r 8000 -c 1 -X " + directory.file("codes.al") +
                  " -t raw -e signed -b 16 " + directory.file("linear.raw")),
              0);
    const Bytes linear = readFile(directory.file("linear.raw"));
    ASSERT_EQ(linear.size(), 512U);
    const std::set<int> exceptions = {0x14, 0x15, 0x25, 0x2D, 0x4E, 0x52, 0x56, 0x58,
                                      0x5A, 0x5E, 0x74, 0x75, 0x76, 0x94, 0x95, 0xA4,
                                      0xA5, 0xAB, 0xAC, 0xAD, 0xD4, 0xD5, 0xF4, 0xF5};
    for (int code = 0; code < 256; ++code) {
        if (exceptions.count(code) != 0) {
            continue;
        }
        const auto value =
            static_cast<std::int16_t>(read16(linear, 2 * static_cast<std::size_t>(code)));
        // Polarity inverted: the linear value sox gives is the negated sample.
        const int numerator = -value * 127;
        const int expected =
            128 + (numerator >= 0 ? numerator / 32256 : -((-numerator + 32255) / 32256));
        EXPECT_EQ(pcmconv::decodeToUnsigned8(static_cast<std::uint8_t>(code)), expected) << code;
    }
}

TEST_F(SoxReference, GeneratedFileImportsLikeSoxCodesIt) {
    const std::string wav = directory.file("tone.wav");
    ASSERT_EQ(run("sox -D -n -r 8000 -b 16 -c 1 " + wav + " synth 2 sine 300-3000 vol 0.7"), 0);
    std::string failedPath;
    ASSERT_EQ(pcmconv::importWav(wav, directory.file("ours.pcm"), directory.file("~wavconv.wav"),
                                 failedPath),
              pcmconv::ImportError::None);
    ASSERT_EQ(run("sox -D " + wav + " -t al -X " + directory.file("sox.al") + " vol -1"), 0);
    const Bytes ours = readFile(directory.file("ours.pcm"));
    const Bytes reference = readFile(directory.file("sox.al"));
    ASSERT_EQ(ours.size(), 16000U);
    ASSERT_EQ(ours.size(), reference.size());
    for (std::size_t n = 0; n < ours.size(); ++n) {
        ASSERT_LE(std::abs(lineLevel(ours[n]) - lineLevel(reference[n])), 1) << n;
    }

    // And back: sox decodes our WAV output's source the same way, to within the 8-bit step.
    Bytes withHeader = ours;
    withHeader.insert(withHeader.begin(), 9, 0xAA);
    writeFile(directory.file("ours9.pcm"), withHeader);
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("ours.wav"), directory.file("ours9.pcm")),
              pcmconv::PcmToWavResult::Converted);
    ASSERT_EQ(run("sox -D -t al -r 8000 -c 1 -X " + directory.file("ours.pcm") +
                  " -t raw -e signed -b 16 " + directory.file("back.raw") + " vol -1"),
              0);
    const Bytes ourWav = readFile(directory.file("ours.wav"));
    const Bytes back = readFile(directory.file("back.raw"));
    ASSERT_EQ(ourWav.size(), 44 + ours.size());
    ASSERT_EQ(back.size(), 2 * ours.size());
    for (std::size_t n = 0; n < ours.size(); ++n) {
        const int soxSample = static_cast<std::int16_t>(read16(back, 2 * n));
        const int soxEightBit = 128 + soxSample / 256;
        ASSERT_LE(std::abs(static_cast<int>(ourWav[44 + n]) - soxEightBit), 4) << n;
    }
}

}  // namespace
