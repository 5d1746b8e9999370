// In-band DTMF detection on pieces of 256 decoded samples (32 ms at 8000 Hz).
//
// Each of the eight DTMF frequencies is measured by correlating 20 of its periods with a
// sine and a cosine of eight steps per period (I and Q); the energy I² + Q² is reduced to
// its bit length. A row is the first of the four rows whose measure exceeds the rows'
// mean by more than 3 and reaches 22; the column is found the same way among the
// columns. Keys follow the telephone keypad: "123A", "456B", "789C", "*0#D".
//
// The detector remembers the key of the previous piece, so a held key is reported once.
// It is plain signal processing: no server types, no I/O.
#pragma once

#include <cstdint>
#include <span>

namespace server {

inline constexpr std::size_t kDtmfPieceSamples = 256;

class DtmfDetector {
public:
    // The key that began in this piece of the received audio, or 0 when none did (silence,
    // no key, or the key of the previous piece still held).
    char examine(std::span<const std::int8_t, kDtmfPieceSamples> piece);

    // The key found in the latest piece, 0 when none.
    char heldKey() const { return heldKey_; }

private:
    char heldKey_ = 0;
};

}  // namespace server
