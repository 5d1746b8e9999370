// In-band DTMF detection on pieces of 256 decoded samples (32 ms at 8000 Hz).
//
// Each of the eight DTMF frequencies is measured by correlating 20 of its periods with a
// sine and a cosine of eight steps per period (I and Q); the energy I² + Q² is reduced to
// its bit length. A row is the first of the four rows whose measure exceeds the rows'
// mean by more than 3 and reaches 22; the column is found the same way among the
// columns. Keys follow the telephone keypad: "123A", "456B", "789C", "*0#D".
#pragma once

#include <cstdint>
#include <span>

namespace server {

inline constexpr std::size_t kDtmfPieceSamples = 256;

// The key in the piece, or 0 when there is none.
char detectDtmfKey(std::span<const std::int8_t, kDtmfPieceSamples> piece);

}  // namespace server
