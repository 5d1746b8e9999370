// What a test caller says: a quiet 300 Hz tone in the line's coding, loud enough to pass the
// recording's voice gate.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "server/line/voice_coding.h"

namespace testing_support {

inline std::string callerVoice(double seconds) {
    std::string bytes(static_cast<std::size_t>(seconds * 8000), '\0');
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const double value =
            60 * std::sin(2 * std::numbers::pi * 300 * static_cast<double>(n) / 8000.0);
        bytes[n] =
            static_cast<char>(server::encodeSample(static_cast<std::int8_t>(std::lround(value))));
    }
    return bytes;
}

}  // namespace testing_support
