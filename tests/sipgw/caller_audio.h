// The audio a test caller sends: a steady tone as A-law bytes in RTP's order, and the
// scenario file of tests/sipgw/scenarios/caller.xml filled in with it.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "pcmconv/line_coding.h"
#include "tests/support/temporary_directory.h"

namespace sipgw_test {

inline constexpr int kSampleRate = 8000;

// A 1 kHz tone of the given amplitude, as A-law bytes in the order RTP carries them.
inline std::string toneOnTheWire(double seconds, double amplitude) {
    std::string wire;
    const int samples = static_cast<int>(seconds * kSampleRate);
    for (int i = 0; i < samples; ++i) {
        const auto sample =
            static_cast<std::int16_t>(amplitude * std::sin(2 * M_PI * 1000.0 * i / kSampleRate));
        wire.push_back(static_cast<char>(pcmconv::reverseBits(pcmconv::encodeLinear16(sample))));
    }
    return wire;
}

// The same audio in the B channel's bit order.
inline std::string lineOf(const std::string& wire) {
    std::string line;
    for (const char byte : wire) {
        line.push_back(static_cast<char>(pcmconv::reverseBits(static_cast<std::uint8_t>(byte))));
    }
    return line;
}

// A copy of a scenario of tests/sipgw/scenarios with @AUDIO@ (a file holding `wireAudio`),
// @TALK@ and @MORE_SDP@ (lines the offer ends with) filled in; its path.
inline std::string callerScenario(const testing_support::TemporaryDirectory& directory,
                                  const std::string& name, const std::string& wireAudio,
                                  int talkMilliseconds, const std::string& moreSdp = "") {
    directory.write("caller.alaw", wireAudio);
    std::ifstream templateFile(std::string(SIPGW_SCENARIOS) + "/" + name);
    std::string scenario((std::istreambuf_iterator<char>(templateFile)),
                         std::istreambuf_iterator<char>());
    const std::pair<std::string, std::string> fills[] = {
        {"@AUDIO@", directory.file("caller.alaw")},
        {"@TALK@", std::to_string(talkMilliseconds)},
        {"@MORE_SDP@", moreSdp.empty() ? std::string() : "\n" + moreSdp}};
    for (const auto& [placeholder, value] : fills) {
        for (auto at = scenario.find(placeholder); at != std::string::npos;
             at = scenario.find(placeholder)) {
            scenario.replace(at, placeholder.size(), value);
        }
    }
    directory.write(name, scenario);
    return directory.file(name);
}

}  // namespace sipgw_test
