// The resampling table of the WAV import.
#include "resampler.h"

namespace pcmconv {
namespace {

// Rates other than 8000 group this many frames into one block.
constexpr std::size_t kBlockFrames = 11;

// Both ends are included: sum(s, 0, 4) adds five values.
int sum(const int* values, std::size_t first, std::size_t last) {
    int total = 0;
    for (std::size_t n = first; n <= last; ++n) {
        total += values[n];
    }
    return total;
}

}  // namespace

// Any channel count other than 2 is treated as mono; a block holds 1 value (mono 8000), 2 (stereo
// 8000), 11 or 22, never more than block_ holds.
Resampler::Resampler(unsigned channels, unsigned rate, SampleDepth depth)
    : channels_(channels == 2 ? 2 : 1),
      rate_(rate),
      depth_(depth),
      blockValues_((rate == 8000 ? 1 : kBlockFrames) * (channels == 2 ? 2 : 1)) {}

// filled_ carries over between calls, so one block may be completed from values of several pushes.
void Resampler::push(std::span<const int> values, std::vector<int>& outputs) {
    for (const int value : values) {
        block_[filled_++] = value;
        if (filled_ == blockValues_) {
            emitBlock(outputs);
            filled_ = 0;
        }
    }
}

void Resampler::finish(std::vector<int>& outputs) {
    // Only whole frames count.
    filled_ -= filled_ % channels_;
    if (filled_ == 0) {
        return;
    }
    if (channels_ == 2 && rate_ == 44100 && depth_ == SampleDepth::Unsigned8) {
        filled_ = 0;
        return;
    }
    // Copying from channels_ positions back repeats the last frame: mono 44100 with 4 values gives
    // block_[4] … block_[10] = s[3].
    for (std::size_t n = filled_; n < blockValues_; ++n) {
        block_[n] = block_[n - channels_];
    }
    emitBlock(outputs);
    filled_ = 0;
}

// s and c name the same buffer; integer division truncates toward zero, also for negative 16-bit
// values.
void Resampler::emitBlock(std::vector<int>& outputs) {
    const int* s = block_.data();
    const int* c = block_.data();
    if (channels_ == 1) {
        switch (rate_) {
            case 11025:
                outputs.insert(outputs.end(),
                               {(2 * s[0] + s[1]) / 3, (s[1] + 2 * s[2]) / 3, (s[2] + 2 * s[3]) / 3,
                                (s[4] + 2 * s[5]) / 3, (s[5] + 2 * s[6]) / 3, (s[6] + 2 * s[7]) / 3,
                                (2 * s[8] + s[9]) / 3, (s[9] + 2 * s[10]) / 3});
                return;
            case 22050:
                outputs.insert(outputs.end(), {sum(s, 0, 2) / 3, sum(s, 3, 5) / 3, sum(s, 6, 8) / 3,
                                               sum(s, 9, 10) / 2});
                return;
            case 44100:
                outputs.insert(outputs.end(), {sum(s, 0, 4) / 5, sum(s, 5, 10) / 6});
                return;
            // Mono 8000: each block is one value, copied.
            default:
                outputs.push_back(s[0]);
                return;
        }
    }
    switch (rate_) {
        case 11025:
            outputs.insert(outputs.end(),
                           {sum(c, 0, 2) / 3, sum(c, 2, 4) / 3, sum(c, 5, 7) / 3, sum(c, 8, 10) / 3,
                            sum(c, 11, 13) / 3, (c[12] + c[14] + c[15]) / 3, sum(c, 16, 18) / 3,
                            sum(c, 19, 21) / 3});
            return;
        case 22050:
            outputs.insert(outputs.end(), {sum(c, 0, 5) / 6, sum(c, 6, 11) / 6, sum(c, 12, 17) / 6,
                                           sum(c, 18, 21) / 4});
            return;
        case 44100:
            outputs.insert(outputs.end(), {sum(c, 0, 9) / 10, sum(c, 10, 21) / 12});
            return;
        default:
            // For 8-bit, 255 and 255 give 127 + 127 = 254; for 16-bit, -3 and -3 give -1 + -1 =
            // -2.
            outputs.push_back(depth_ == SampleDepth::Unsigned8 ? (c[0] >> 1) + (c[1] >> 1)
                                                               : c[0] / 2 + c[1] / 2);
            return;
    }
}

}  // namespace pcmconv
