// The line coding: worked examples, every one of the 256 codes, the 24 exceptional decode
// rows and properties of the encoder.
#include "pcmconv/line_coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "test_files.h"

namespace {

using pcmconv::decodeToUnsigned8;
using pcmconv::encodeLinear16;
using pcmconv::encodeUnsigned8;
using pcmconv::reverseBits;

// G.711 A-law decoding as the recommendation's reference code does it, written
// independently of the library.
int referenceALawLinear(int aLaw) {
    // XOR with 0x55 undoes the alternate-bit inversion of G.711 A-law. Afterwards bit 7 is the
    // sign, bits 4–6 the segment and bits 0–3 the step within the segment.
    aLaw ^= 0x55;
    const int exponent = (aLaw >> 4) & 7;
    const int mantissa = aLaw & 15;
    const int magnitude =
        exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    // A set sign bit means a positive value, so 0xD5 (0x80 after the XOR) decodes to +8 and 0x55
    // (0x00) decodes to −8.
    return (aLaw & 0x80) != 0 ? magnitude : -magnitude;
}

int referenceReverse(int byte) {
    int result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit n moves to bit 7 − n, so 0x54 becomes 0x2A and 0x01 becomes 0x80.
        result |= ((byte >> bit) & 1) << (7 - bit);
    }
    return result;
}

// The exceptional decode rows: PCM byte → 8-bit WAV sample.
const std::map<int, int> kExceptions = {
    {0x14, 247}, {0x15, 8},   {0x25, 58},  {0x2D, 93},  {0x4E, 131}, {0x52, 130},
    {0x56, 136}, {0x58, 144}, {0x5A, 129}, {0x5E, 132}, {0x74, 239}, {0x75, 16},
    {0x76, 135}, {0x94, 243}, {0x95, 12},  {0xA4, 193}, {0xA5, 62},  {0xAB, 128},
    {0xAC, 160}, {0xAD, 95},  {0xD4, 251}, {0xD5, 4},   {0xF4, 235}, {0xF5, 20},
};

// Gives the 8-bit WAV sample a code should decode to when it is not in the exception table. It
// reverses the bits, decodes as A-law, inverts the polarity and scales 32256 (the largest A-law
// magnitude) to 127 steps around 128, rounding down.
int formulaSample(int code) {
    const int linear = referenceALawLinear(referenceReverse(code));
    // Worked example: 0xDF reverses to 0xFB and decodes to +976, and 128 + floor(−976 × 127 /
    // 32256) = 128 + floor(−3.84) = 124. Code 0x54 decodes to −32256 and gives 255.
    return 128 + static_cast<int>(std::floor(-linear * 127.0 / 32256.0));
}

struct EncodeCase {
    std::string name;
    int sample;
    int code;
};

class EncodeExamples : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeExamples, GiveTheDocumentedCode) {
    EXPECT_EQ(encodeLinear16(static_cast<std::int16_t>(GetParam().sample)), GetParam().code);
}

// Each row pairs a 16-bit sample with the code encodeLinear16 must give. The ±1000 rows are the
// same samples Wav2PcmImports expects from the command line.
const EncodeCase kEncodeCases[] = {
    {"Zero", 0, 0xAA},          {"Plus16", 16, 0x2A},       {"Minus16", -16, 0xAB},
    {"Plus1000", 1000, 0x5E},   {"Minus1000", -1000, 0xDF}, {"Largest", 32767, 0x54},
    {"Smallest", -32768, 0x55},
};

INSTANTIATE_TEST_SUITE_P(LineCoding, EncodeExamples, testing::ValuesIn(kEncodeCases),
                         testing_support::caseName<EncodeCase>);

TEST(LineCoding, SilenceOfAnEightBitSampleIsAAh) {
    // 0x80 is the unsigned 8-bit midpoint, that is linear 0, so it must give the same code as
    // encodeLinear16(0).
    EXPECT_EQ(encodeUnsigned8(0x80), 0xAA);
}

TEST(LineCoding, EightBitSamplesAreCodedAsShiftedSixteenBitSamples) {
    for (int x = 0; x < 256; ++x) {
        SCOPED_TRACE(x);
        // The 8-bit sample is centred and scaled by 256, so x = 0 is coded like −32768 and x = 255
        // like 32512.
        EXPECT_EQ(encodeUnsigned8(static_cast<std::uint8_t>(x)),
                  encodeLinear16(static_cast<std::int16_t>((x - 128) * 256)));
    }
}

struct DecodeCase {
    std::string name;
    int code;
    int sample;
};

class DecodeRows : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeRows, GiveTheDocumentedSample) {
    EXPECT_EQ(decodeToUnsigned8(static_cast<std::uint8_t>(GetParam().code)), GetParam().sample);
}

// None of these codes is an exception, so they also follow formulaSample. 0x54 gives 255 and 0x55
// gives 1. Both 0x2A (linear −24) and 0xAA (linear −8) give 128.
const DecodeCase kDecodeCases[] = {
    {"Code54h", 0x54, 255}, {"Code55h", 0x55, 1},   {"Code2Ah", 0x2A, 128},
    {"CodeAAh", 0xAA, 128}, {"CodeDFh", 0xDF, 124},
};

INSTANTIATE_TEST_SUITE_P(LineCoding, DecodeRows, testing::ValuesIn(kDecodeCases),
                         testing_support::caseName<DecodeCase>);

TEST(LineCoding, EveryCodeDecodesByTheFormulaOrItsException) {
    int exceptionsSeen = 0;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The table is consulted first, so a listed code always takes its table value. Example:
        // 0xAB reverses to 0xD5 and decodes to +8, where the formula's floor gives 127, but the
        // table requires 128.
        const auto exception = kExceptions.find(code);
        if (exception != kExceptions.end()) {
            ++exceptionsSeen;
            EXPECT_EQ(decodeToUnsigned8(static_cast<std::uint8_t>(code)), exception->second);
        } else {
            EXPECT_EQ(decodeToUnsigned8(static_cast<std::uint8_t>(code)), formulaSample(code));
        }
    }
    // Ties the table to exactly 24 rows, so adding or dropping an entry fails here.
    EXPECT_EQ(exceptionsSeen, 24);
}

TEST(LineCoding, EveryExceptionDiffersFromTheFormula) {
    // Otherwise it would not need to be listed.
    for (const auto& [code, sample] : kExceptions) {
        SCOPED_TRACE(code);
        // Example: 0x14 decodes to linear −30208, and the formula gives 246 while the table holds
        // 247.
        EXPECT_NE(formulaSample(code), sample);
    }
}

TEST(LineCoding, ReverseBitsMatchesTheReferenceForEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(reverseBits(static_cast<std::uint8_t>(byte)), referenceReverse(byte));
        // Reversing twice must give the byte back, so reverseBits is its own inverse on all 256
        // values.
        EXPECT_EQ(reverseBits(reverseBits(static_cast<std::uint8_t>(byte))), byte);
    }
}

// The quantisation level (−128 … 127) of a code, counted upwards with the linear sample
// it stands for: the standard A-law decoder's sign is inverted, as the polarity is.
int lineLevel(std::uint8_t code) {
    // Worked levels: 0xAA gives 0, 0x54 (the code of 32767) gives 127 and 0x55 (the code of
    // −32768) gives −128. Sign and magnitude give each of the 256 codes its own level.
    const int aLaw = referenceReverse(code) ^ 0x55;
    const int magnitude = aLaw & 0x7F;
    return (aLaw & 0x80) != 0 ? -(magnitude + 1) : magnitude;
}

TEST(LineCoding, EncoderIsMonotonicOverAllSixteenBitSamples) {
    EXPECT_EQ(lineLevel(encodeLinear16(-32768)), -128);
    EXPECT_EQ(lineLevel(encodeLinear16(0)), 0);
    EXPECT_EQ(lineLevel(encodeLinear16(32767)), 127);
    int previous = lineLevel(encodeLinear16(-32768));
    // The loop starts one above −32768 because that sample's level already seeds previous.
    for (int sample = -32767; sample <= 32767; ++sample) {
        const int level = lineLevel(encodeLinear16(static_cast<std::int16_t>(sample)));
        ASSERT_GE(level, previous) << sample;
        // Steps of 0 or 1, running from −128 at the bottom to 127 at the top, mean every one of
        // the 256 levels is produced by some sample.
        ASSERT_LE(level, previous + 1) << sample << ": no level may be skipped";
        previous = level;
    }
}

TEST(LineCoding, DecodingAnEncodedSampleComesBackCloseToIt) {
    // Encode an 8-bit sample and decode it again: A-law keeps small values fine and large
    // ones within their segment's step.
    for (int x = 0; x < 256; ++x) {
        const int back = decodeToUnsigned8(encodeUnsigned8(static_cast<std::uint8_t>(x)));
        // The allowed error grows with distance from the midpoint. It is 2 within ±15, otherwise
        // |x − 128| / 8 + 2, for example 18 for x = 0 and 11 for x = 200.
        const int tolerance = std::abs(x - 128) < 16 ? 2 : std::abs(x - 128) / 8 + 2;
        EXPECT_NEAR(back, x, tolerance) << x;
    }
}

TEST(LineCoding, BlockFormsAgreeWithTheSingleSampleForms) {
    std::uint8_t codes[256];
    std::uint8_t samples[256];
    std::int16_t linear[256];
    std::uint8_t out[256];
    for (int n = 0; n < 256; ++n) {
        codes[n] = static_cast<std::uint8_t>(n);
        // n × 257 − 32768 spreads the 256 inputs from −32768 (n = 0) to 32767 (n = 255).
        linear[n] = static_cast<std::int16_t>(n * 257 - 32768);
    }
    // The block forms take the output first. samples is filled here and then serves as the input
    // of encodeBlock8, so this call has to come first.
    pcmconv::decodeBlock(samples, codes);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(samples[n], decodeToUnsigned8(codes[n]));
    }
    pcmconv::encodeBlock8(out, samples);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(out[n], encodeUnsigned8(samples[n]));
    }
    // out is overwritten by each block call, so each check has to follow its own call before out
    // is reused.
    pcmconv::encodeBlock16(out, linear);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(out[n], encodeLinear16(linear[n]));
    }
    pcmconv::reverseBlock(out, codes);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(out[n], reverseBits(codes[n]));
    }
}

TEST(LineCoding, ALawAndMuLawLinearValuesMatchTheRecommendation) {
    for (int byte = 0; byte < 256; ++byte) {
        // aLawToLinear is plain G.711, with no bit reversal or polarity change, so it must match
        // the reference for every byte as it stands.
        EXPECT_EQ(pcmconv::aLawToLinear(static_cast<std::uint8_t>(byte)),
                  referenceALawLinear(byte));
    }
    // 0xFF and 0x7F are μ-law's two codes for zero. 0x80 and 0x00 are its largest positive and
    // negative values.
    EXPECT_EQ(pcmconv::muLawToLinear(0xFF), 0);
    EXPECT_EQ(pcmconv::muLawToLinear(0x7F), 0);
    EXPECT_EQ(pcmconv::muLawToLinear(0x80), 32124);
    EXPECT_EQ(pcmconv::muLawToLinear(0x00), -32124);
}

}  // namespace
