// Sine and DTMF tone generation (ITU-T Q.23 frequency pairs).
#include "capiserver/tone_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "pcmconv/line_coding.h"

namespace capiserver {

namespace {

// A sine at 3.14 dBm0 just fills the A-law range.
constexpr double kFullScaleDbm0 = 3.14;
constexpr double kFullScaleAmplitude = 32767.0;

constexpr std::string_view kDtmfKeys = "123A456B789C*0#D";
constexpr double kRowFrequencies[] = {697.0, 770.0, 852.0, 941.0};         // Hz
constexpr double kColumnFrequencies[] = {1209.0, 1336.0, 1477.0, 1633.0};  // Hz

double amplitude(double levelDbm0) {
    return kFullScaleAmplitude * std::pow(10.0, (levelDbm0 - kFullScaleDbm0) / 20.0);
}

std::size_t sampleCount(int milliseconds) {
    return milliseconds <= 0 ? 0
                             : static_cast<std::size_t>(milliseconds) * kLineBytesPerSecond / 1000;
}

std::string mixedTones(std::initializer_list<double> frequencies, int milliseconds,
                       double levelDbm0) {
    std::vector<std::int16_t> samples(sampleCount(milliseconds));
    const double peak = amplitude(levelDbm0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double value = 0.0;
        for (const double frequency : frequencies) {
            value += peak * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) /
                                     kLineBytesPerSecond);
        }
        samples[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    std::string line(samples.size(), '\0');
    pcmconv::encodeBlock16({reinterpret_cast<std::uint8_t*>(line.data()), line.size()}, samples);
    return line;
}

}  // namespace

std::string sineTone(double frequency, int milliseconds, double levelDbm0) {
    return mixedTones({frequency}, milliseconds, levelDbm0);
}

std::string silence(int milliseconds) {
    return silentBytes(sampleCount(milliseconds));
}

std::string silentBytes(std::size_t count) {
    return std::string(count, static_cast<char>(pcmconv::encodeLinear16(0)));
}

bool isDtmfDigit(char c) {
    return c != '\0' && kDtmfKeys.find(c) != std::string_view::npos;
}

std::optional<std::string> dtmfTones(std::string_view digits, const ToneShape& shape) {
    std::string line;
    for (const char digit : digits) {
        if (!isDtmfDigit(digit)) {
            return std::nullopt;
        }
        const std::size_t key = kDtmfKeys.find(digit);
        line += mixedTones({kRowFrequencies[key / 4], kColumnFrequencies[key % 4]},
                           shape.toneMilliseconds, shape.levelDbm0);
        line += silence(shape.gapMilliseconds);
    }
    return line;
}

}  // namespace capiserver
