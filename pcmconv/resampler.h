// Resampling WAV input to 8000 Hz mono, the way the system's WAV import always has.
//
// Input is taken in blocks of 11 frames (mono: s0 … s10; stereo: c0 … c21 interleaved,
// left first); each output is the sum of some of the block's values divided by a divisor,
// truncated toward zero. 8-bit values are unsigned (0 … 255), 16-bit values signed.
//
//   mono 8000     copied
//   mono 11025    (2s0+s1)/3 (s1+2s2)/3 (s2+2s3)/3 (s4+2s5)/3 (s5+2s6)/3 (s6+2s7)/3
//                 (2s8+s9)/3 (s9+2s10)/3
//   mono 22050    (s0+s1+s2)/3 (s3+s4+s5)/3 (s6+s7+s8)/3 (s9+s10)/2
//   mono 44100    (s0…s4)/5 (s5…s10)/6
//   stereo 8000   per frame: 8 bit (L>>1)+(R>>1), 16 bit L/2+R/2
//   stereo 11025  (c0+c1+c2)/3 (c2+c3+c4)/3 (c5+c6+c7)/3 (c8+c9+c10)/3 (c11+c12+c13)/3
//                 (c12+c14+c15)/3 (c16+c17+c18)/3 (c19+c20+c21)/3
//   stereo 22050  (c0…c5)/6 (c6…c11)/6 (c12…c17)/6 (c18…c21)/4
//   stereo 44100  (c0…c9)/10 (c10…c21)/12
//
// The table is kept as it is, oddities included (the stereo rows mix left and right, one
// stereo 11025 output reuses c12), because the system's PCM files were made with it.
// A final block with fewer than 11 frames is completed by repeating its last frame and
// then processed as a full block — except for 8-bit stereo at 44100 Hz, where it is
// dropped.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pcmconv {

enum class SampleDepth { Unsigned8, Signed16 };

class Resampler {
public:
    // `rate` is one of 8000, 11025, 22050, 44100; `channels` 1 or 2.
    Resampler(unsigned channels, unsigned rate, SampleDepth depth);

    // Takes interleaved input values and appends the outputs of every completed block.
    void push(std::span<const int> values, std::vector<int>& outputs);
    // Processes the final partial block, if any.
    void finish(std::vector<int>& outputs);

private:
    void emitBlock(std::vector<int>& outputs);

    unsigned channels_;
    unsigned rate_;
    SampleDepth depth_;
    std::size_t blockValues_;  // values in a full block
    std::array<int, 22> block_{};
    std::size_t filled_ = 0;
};

}  // namespace pcmconv
