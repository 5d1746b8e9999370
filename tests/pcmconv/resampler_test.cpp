// Every row of the resampling table on a short known input.
#include "pcmconv/resampler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "test_files.h"

namespace {

using pcmconv::Resampler;
using pcmconv::SampleDepth;

struct ResampleCase {
    std::string name;
    unsigned channels;
    unsigned rate;
    SampleDepth depth;
    std::vector<int> input;
    std::vector<int> expected;
};

// Gives count values starting at first in equal steps, e.g. ramp(11, 10, 10) is 10, 20, … 110.
std::vector<int> ramp(int count, int first, int step) {
    std::vector<int> values(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        values[static_cast<std::size_t>(n)] = first + n * step;
    }
    return values;
}

// s = 10, 20, … 110 (mono) or c = 1, 2, … 22 (stereo), and signed variants.
std::vector<ResampleCase> resampleCases() {
    const auto eight = SampleDepth::Unsigned8;
    const auto sixteen = SampleDepth::Signed16;
    const std::vector<int> s = ramp(11, 10, 10);
    const std::vector<int> c = ramp(22, 1, 1);
    // Mirrors s below zero to check that signed means truncate toward zero, e.g. −40/3 is −13.
    const std::vector<int> negative = ramp(11, -10, -10);
    // Each rate maps a block of 11 input frames to outputs: 8000 one to one, 11025 to 8 weighted
    // outputs, 22050 to means of 3, 3, 3 and 2 frames, and 44100 to means of 5 and 6 frames. For
    // example, Mono22050's 60/3 is (10 + 20 + 30) / 3. Stereo rows sum both channels of the
    // frames, so Stereo22050's 21/6 is (1 + … + 6) / 6.
    return {
        {"Mono8000Copied", 1, 8000, eight, {0, 128, 255, 7}, {0, 128, 255, 7}},
        {"Mono11025",
         1,
         11025,
         eight,
         s,
         // (2s0+s1)/3 (s1+2s2)/3 (s2+2s3)/3 (s4+2s5)/3 (s5+2s6)/3 (s6+2s7)/3 (2s8+s9)/3
         // (s9+2s10)/3
         {40 / 3, 80 / 3, 110 / 3, 170 / 3, 200 / 3, 230 / 3, 280 / 3, 320 / 3}},
        {"Mono11025Signed",
         1,
         11025,
         sixteen,
         negative,
         {-40 / 3, -80 / 3, -110 / 3, -170 / 3, -200 / 3, -230 / 3, -280 / 3, -320 / 3}},
        {"Mono22050", 1, 22050, eight, s, {60 / 3, 150 / 3, 240 / 3, 210 / 2}},
        {"Mono44100", 1, 44100, sixteen, s, {150 / 5, 510 / 6}},
        {"Mono44100Signed", 1, 44100, sixteen, negative, {-150 / 5, -510 / 6}},
        {"Stereo8000EightBit", 2, 8000, eight, {255, 255, 3, 5, 0, 1}, {254, 3, 0}},
        {"Stereo8000SixteenBit", 2, 8000, sixteen, {-3, -5, 32767, 32767, 7, -7}, {-3, 32766, 0}},
        {"Stereo11025",
         2,
         11025,
         eight,
         c,
         // (c0+c1+c2)/3 (c2+c3+c4)/3 (c5+c6+c7)/3 (c8+c9+c10)/3 (c11+c12+c13)/3
         // (c12+c14+c15)/3 (c16+c17+c18)/3 (c19+c20+c21)/3 with c_n = n + 1
         {6 / 3, 12 / 3, 21 / 3, 30 / 3, 39 / 3, 44 / 3, 54 / 3, 63 / 3}},
        {"Stereo22050", 2, 22050, sixteen, c, {21 / 6, 57 / 6, 93 / 6, 82 / 4}},
        {"Stereo44100", 2, 44100, sixteen, c, {55 / 10, 198 / 12}},
        {"PartialBlockRepeatsItsLastFrame",
         1,
         44100,
         eight,
         {10, 20, 30},
         {(10 + 20 + 30 + 30 + 30) / 5, 30}},
        {"PartialStereoBlockRepeatsItsLastFrame",
         2,
         22050,
         sixteen,
         {1, 2, 3, 4},
         {(1 + 2 + 3 + 4 + 3 + 4) / 6, 21 / 6, 21 / 6, 14 / 4}},
        {"PartialBlockOfEightBitStereo44100IsDropped", 2, 44100, eight, ramp(20, 1, 1), {}},
        {"HalfFrameAtTheEndIsIgnored", 2, 8000, sixteen, {4, 6, 8}, {5}},
    };
}

class ResamplerRows : public testing::TestWithParam<ResampleCase> {};

TEST_P(ResamplerRows, GiveTheTableValues) {
    const ResampleCase& row = GetParam();
    Resampler resampler(row.channels, row.rate, row.depth);
    std::vector<int> outputs;
    // finish must follow push. The Partial rows show it completes an unfinished block by repeating
    // the last frame, and drops the block for 8-bit stereo at 44100.
    resampler.push(row.input, outputs);
    resampler.finish(outputs);
    EXPECT_EQ(outputs, row.expected);
}

TEST_P(ResamplerRows, DoNotDependOnHowTheInputIsSplit) {
    const ResampleCase& row = GetParam();
    Resampler whole(row.channels, row.rate, row.depth);
    Resampler pieces(row.channels, row.rate, row.depth);
    std::vector<int> expected;
    std::vector<int> outputs;
    const std::vector<int> twice = [&] {
        std::vector<int> values = row.input;
        // Doubling the input moves block boundaries and partial frames into the middle of the
        // stream, where splitting could matter.
        values.insert(values.end(), row.input.begin(), row.input.end());
        return values;
    }();
    whole.push(twice, expected);
    whole.finish(expected);
    for (const int value : twice) {
        // One value per call splits even a stereo frame between calls, so half frames and partial
        // blocks must carry over between pushes.
        pieces.push(std::vector<int>{value}, outputs);
    }
    pieces.finish(outputs);
    EXPECT_EQ(outputs, expected);
}

INSTANTIATE_TEST_SUITE_P(Resampler, ResamplerRows, testing::ValuesIn(resampleCases()),
                         testing_support::caseName<ResampleCase>);

TEST(Resampler, FullEightBitStereo44100BlockIsKept) {
    Resampler resampler(2, 44100, SampleDepth::Unsigned8);
    std::vector<int> outputs;
    // 26 values are 13 frames: one full 11-frame block gives the two outputs, and the 2 leftover
    // frames are dropped like the partial block above.
    resampler.push(ramp(22 + 4, 1, 1), outputs);
    resampler.finish(outputs);
    EXPECT_EQ(outputs, (std::vector<int>{55 / 10, 198 / 12}));
}

}  // namespace
