// Correlation of the eight DTMF frequencies.
#include "dtmf_detector.h"

#include <array>
#include <bit>

namespace server {
namespace {

// One eighth of each tone's period in 1/256 samples: 8000 × 256 / (8 × frequency).
constexpr std::array<int, 4> kRowSteps = {367, 332, 300, 272};     // 697, 770, 852, 941 Hz
constexpr std::array<int, 4> kColumnSteps = {212, 192, 173, 157};  // 1209, 1336, 1477, 1633 Hz
constexpr int kPeriods = 20;
constexpr unsigned kMinimumMeasure = 22;
constexpr unsigned kThresholdMargin = 3;
constexpr const char* kKeys[4] = {"123A", "456B", "789C", "*0#D"};

int oneAndAHalf(int v) {
    return v + (v >> 1);  // v + floor(v / 2)
}

unsigned measure(std::span<const std::int8_t, kDtmfPieceSamples> s, int step) {
    std::int32_t i = 0;
    std::int32_t q = 0;
    int position = 0;  // in 1/256 samples
    for (int period = 0; period < kPeriods; ++period) {
        for (int k = 1; k <= 8; ++k) {
            const int v = s[static_cast<std::size_t>((position / 256) % 256)] +
                          s[static_cast<std::size_t>(((position + step / 2) / 256) % 256)];
            position += step;
            switch (k) {
                case 1:
                    i += oneAndAHalf(v);
                    break;
                case 2:
                    i += v;
                    q += v;
                    break;
                case 3:
                    q += oneAndAHalf(v);
                    break;
                case 4:
                    i -= v;
                    q += v;
                    break;
                case 5:
                    i -= oneAndAHalf(v);
                    break;
                case 6:
                    i -= v;
                    q -= v;
                    break;
                case 7:
                    q -= oneAndAHalf(v);
                    break;
                case 8:
                    i += v;
                    q -= v;
                    break;
            }
        }
    }
    const std::uint32_t energy = static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(i) +
                                 static_cast<std::uint32_t>(q) * static_cast<std::uint32_t>(q);
    return energy <= 1 ? 1u : static_cast<unsigned>(std::bit_width(energy));
}

// The index of the strongest of four frequencies, or -1.
int strongest(std::span<const std::int8_t, kDtmfPieceSamples> piece,
              const std::array<int, 4>& steps) {
    std::array<unsigned, 4> measures{};
    unsigned sum = 0;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        measures[n] = measure(piece, steps[n]);
        sum += measures[n];
    }
    const unsigned threshold = sum / 4 + kThresholdMargin;
    for (std::size_t n = 0; n < measures.size(); ++n) {
        if (measures[n] > threshold) {
            return measures[n] >= kMinimumMeasure ? static_cast<int>(n) : -1;
        }
    }
    return -1;
}

// The key in the piece, or 0 when there is none.
char keyOf(std::span<const std::int8_t, kDtmfPieceSamples> piece) {
    const int row = strongest(piece, kRowSteps);
    if (row < 0) {
        return 0;
    }
    const int column = strongest(piece, kColumnSteps);
    if (column < 0) {
        return 0;
    }
    return kKeys[row][column];
}

}  // namespace

char DtmfDetector::examine(std::span<const std::int8_t, kDtmfPieceSamples> piece) {
    const char key = keyOf(piece);
    if (key == heldKey_) {
        return 0;
    }
    heldKey_ = key;
    return key;
}

}  // namespace server
