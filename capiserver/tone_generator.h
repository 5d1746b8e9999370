// Generated audio for the parties behind a remote CAPI server: sine tones, DTMF digits and
// silence, already in the line coding of the B channel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace capiserver {

// The B channel carries 8000 one-byte samples a second.
inline constexpr int kLineBytesPerSecond = 8000;

struct ToneShape {
    int toneMilliseconds = 100;
    int gapMilliseconds = 100;
    double levelDbm0 = -10.0;  // per frequency of a DTMF pair
};

// A sine tone of the given frequency (Hz), duration (ms) and level.
std::string sineTone(double frequency, int milliseconds, double levelDbm0);
std::string silence(int milliseconds);
// n bytes of silence.
std::string silentBytes(std::size_t count);
// The digits as DTMF tone pairs, each followed by the gap; nullopt when a character is
// not one of 0-9, *, #, A-D.
std::optional<std::string> dtmfTones(std::string_view digits, const ToneShape& shape);
// Whether c is a DTMF digit.
bool isDtmfDigit(char c);

}  // namespace capiserver
