// Goertzel filters on half-overlapping windows, the checks that tell a key from speech and
// music, and the press and release of a key over consecutive windows.
#include "dtmf_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace server {
namespace {

constexpr double kSampleRate = 8000.0;                                          // Hz
constexpr std::array<double, 4> kRowFrequencies = {697, 770, 852, 941};         // Hz, low group
constexpr std::array<double, 4> kColumnFrequencies = {1209, 1336, 1477, 1633};  // Hz, high
constexpr const char* kKeys[4] = {"123A", "456B", "789C", "*0#D"};

constexpr std::size_t kWindowSamples = DtmfDetector::kWindowSamples;

// Powers are mean powers in squared units of the decoded 8-bit samples. A sine of 0 dBm0
// has the amplitude 128 × 10^(-3.14 / 20) = 89.2 (a sine of +3.14 dBm0 fills the A-law
// range), so its power is 89.2² / 2.
constexpr double kZeroDbm0Power = 3975.5;
constexpr double kMinimumToneDbm0 = -30.0;  // quieter tones are line noise or crosstalk
// Each tone must stand this far above the other three frequencies of its group. A pure
// tone leaks at most -13 dB into a neighbour's filter (941 Hz into 852 Hz).
constexpr double kGroupMarginDb = 8.0;
// Twist: the column tone's level minus the row tone's level.
// Keypads send the column up to 4 dB louder, lines damp it up to 8 dB; the rest is margin
// for measuring in noise (the weak column also catches the strong row's leakage).
constexpr double kMostReverseTwistDb = 6.0;  // column louder
constexpr double kMostNormalTwistDb = 11.0;  // column quieter
// The share of the window's power the two tones must carry to start a press, and to keep
// one going. A window half in the tone and half in silence reaches one half.
constexpr double kPressPurity = 0.8;
constexpr double kHoldPurity = 0.4;
constexpr int kPressWindows = 3;    // 3 windows of 16 ms, each starting 8 ms after the last
constexpr int kReleaseWindows = 3;  // 24 ms without the key

double decibels(double powerRatio) {
    return 10.0 * std::log10(powerRatio);
}

double dbm0(double power) {
    return decibels(power / kZeroDbm0Power);
}

// Keypads may be off by 1.5 % (ITU-T Q.24). A filter of 16 ms sees a tone 1.5 % beside its
// frequency up to 2.3 dB weaker (24 Hz at 1633 Hz), too weak for the purity test, so each
// frequency gets three filters: at the frequency and 0.5 % above and below it. The strongest
// of them measures the tone, which then loses at most 1 dB within the tolerance, while a
// tone 2.5 % off still loses too much to pass as a key.
constexpr std::array<double, 3> kFilterOffsets = {0.995, 1.0, 1.005};

// All filters, three per frequency: the rows' first, then the columns'.
constexpr std::size_t kFiltersPerTone = kFilterOffsets.size();
constexpr std::size_t kFilterCount = 8 * kFiltersPerTone;
using FilterValues = std::array<float, kFilterCount>;

// The Goertzel coefficient 2·cos(2π·f / fs) of each filter.
FilterValues coefficients() {
    FilterValues result{};
    for (std::size_t tone = 0; tone < 8; ++tone) {
        const double frequency = tone < 4 ? kRowFrequencies[tone] : kColumnFrequencies[tone - 4];
        for (std::size_t k = 0; k < kFiltersPerTone; ++k) {
            const double f = frequency * kFilterOffsets[k];
            result[tone * kFiltersPerTone + k] =
                static_cast<float>(2.0 * std::cos(2.0 * std::numbers::pi * f / kSampleRate));
        }
    }
    return result;
}

// Each filter's mean power of the window's component at its frequency: A² / 2 for a sine
// of amplitude A that fills the window. The Goertzel recursion s[n] = x[n] + c·s[n-1] -
// s[n-2] leaves |X(f)|² = s1² + s2² - c·s1·s2 after the last sample, and |X(f)| = A·N / 2.
// All filters advance together sample by sample, which lets the processor run them side by
// side; single precision is ample for 128 samples of 8 bits.
FilterValues filterPowers(std::span<const std::int8_t, kWindowSamples> window) {
    static const FilterValues c = coefficients();
    FilterValues s1{};
    FilterValues s2{};
    for (const std::int8_t sample : window) {
        const auto x = static_cast<float>(sample);
        for (std::size_t k = 0; k < kFilterCount; ++k) {
            const float s = x + c[k] * s1[k] - s2[k];
            s2[k] = s1[k];
            s1[k] = s;
        }
    }
    constexpr float kN = static_cast<float>(kWindowSamples);
    FilterValues powers{};
    for (std::size_t k = 0; k < kFilterCount; ++k) {
        const float squaredMagnitude = s1[k] * s1[k] + s2[k] * s2[k] - c[k] * s1[k] * s2[k];
        powers[k] = 2.0f * squaredMagnitude / (kN * kN);
    }
    return powers;
}

// The mean power of the window after removing its mean: a constant offset is no sound.
double windowPower(std::span<const std::int8_t, kWindowSamples> window) {
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (const std::int8_t sample : window) {
        sum += sample;
        sumOfSquares += static_cast<double>(sample) * sample;
    }
    constexpr double kN = static_cast<double>(kWindowSamples);
    return (sumOfSquares - sum * sum / kN) / kN;
}

struct WindowPowers {
    std::array<double, 4> rows;
    std::array<double, 4> columns;
    double total;
};

// The power of each tone is that of the strongest of its filters.
WindowPowers measure(std::span<const std::int8_t, kWindowSamples> window) {
    const FilterValues powers = filterPowers(window);
    const auto tonePower = [&powers](std::size_t tone) {
        const auto first = powers.begin() + static_cast<std::ptrdiff_t>(tone * kFiltersPerTone);
        return static_cast<double>(*std::max_element(first, first + kFiltersPerTone));
    };
    WindowPowers result{};
    for (std::size_t n = 0; n < 4; ++n) {
        result.rows[n] = tonePower(n);
        result.columns[n] = tonePower(4 + n);
    }
    result.total = windowPower(window);
    return result;
}

// The strongest frequency of a group, and whether it stands out of the group by the margin.
struct Strongest {
    std::size_t index;
    double power;
    bool standsOut;
};

Strongest strongestOf(const std::array<double, 4>& powers) {
    const auto strongest = std::max_element(powers.begin(), powers.end());
    const double limit = *strongest * std::pow(10.0, -kGroupMarginDb / 10.0);
    bool standsOut = true;
    for (auto other = powers.begin(); other != powers.end(); ++other) {
        standsOut = standsOut && (other == strongest || *other <= limit);
    }
    return {static_cast<std::size_t>(strongest - powers.begin()), *strongest, standsOut};
}

// The key of the strongest row and column, with their powers.
struct Pair {
    char key;
    Strongest row;
    Strongest column;
};

Pair strongestPair(const WindowPowers& powers) {
    const Strongest row = strongestOf(powers.rows);
    const Strongest column = strongestOf(powers.columns);
    return {kKeys[row.index][column.index], row, column};
}

bool loudEnough(const Pair& pair) {
    return dbm0(pair.row.power) >= kMinimumToneDbm0 && dbm0(pair.column.power) >= kMinimumToneDbm0;
}

bool pureEnough(const Pair& pair, const WindowPowers& powers, double purity) {
    return pair.row.power + pair.column.power >= purity * powers.total;
}

// The key the window shows, or 0.
char keyShown(const WindowPowers& powers) {
    const Pair pair = strongestPair(powers);
    if (!pair.row.standsOut || !pair.column.standsOut || !loudEnough(pair)) {
        return 0;
    }
    const double twistDb = decibels(pair.column.power / pair.row.power);
    if (twistDb > kMostReverseTwistDb || twistDb < -kMostNormalTwistDb) {
        return 0;
    }
    return pureEnough(pair, powers, kPressPurity) ? pair.key : 0;
}

// Whether the window still holds the pressed key.
bool holdsKey(const WindowPowers& powers, char key) {
    const Pair pair = strongestPair(powers);
    return pair.key == key && loudEnough(pair) && pureEnough(pair, powers, kHoldPurity);
}

}  // namespace

char DtmfDetector::examine(std::span<const std::int8_t, kDtmfPieceSamples> piece) {
    std::array<std::int8_t, kWindowStep + kDtmfPieceSamples> samples{};
    std::copy(previousEnd_.begin(), previousEnd_.end(), samples.begin());
    std::copy(piece.begin(), piece.end(), samples.begin() + kWindowStep);
    std::copy(piece.end() - kWindowStep, piece.end(), previousEnd_.begin());

    // A press needs three windows and the release of the press before, so at most one
    // press begins in the four windows of a piece.
    char pressed = 0;
    for (std::size_t start = 0; start + kWindowSamples <= samples.size(); start += kWindowStep) {
        if (const char key = advance(std::span(samples).subspan(start).first<kWindowSamples>());
            key != 0) {
            pressed = key;
        }
    }
    return pressed;
}

char DtmfDetector::advance(std::span<const std::int8_t, kWindowSamples> window) {
    const WindowPowers powers = measure(window);
    switch (press_) {
        case Press::Released: {
            const char key = keyShown(powers);
            candidateWindows_ = key == 0 ? 0 : key == candidateKey_ ? candidateWindows_ + 1 : 1;
            candidateKey_ = key;
            if (candidateWindows_ < kPressWindows) {
                return 0;
            }
            changePress(Press::Held, key);
            return key;
        }
        case Press::Held:
            if (holdsKey(powers, heldKey_)) {
                missedWindows_ = 0;
            } else if (++missedWindows_ >= kReleaseWindows) {
                changePress(Press::Released, 0);
            }
            return 0;
    }
    return 0;
}

void DtmfDetector::changePress(Press press, char key) {
    press_ = press;
    heldKey_ = key;
    candidateKey_ = 0;
    candidateWindows_ = 0;
    missedWindows_ = 0;
}

}  // namespace server
