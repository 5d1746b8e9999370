// In-band DTMF detection in a call's received audio, fed in pieces of 256 decoded samples
// (32 ms at 8000 samples per second).
//
// A key is a pair of sine tones: one of the low (row) group 697, 770, 852, 941 Hz and one of
// the high (column) group 1209, 1336, 1477, 1633 Hz (ITU-T Q.23). Keys follow the telephone
// keypad: rows "123A", "456B", "789C", "*0#D".
//
// The detector looks at the audio through windows of 128 samples (16 ms) that start every
// 64 samples (8 ms), so each window overlaps the one before by half; the first window of a
// piece reaches 64 samples back into the piece before. In each window Goertzel filters
// measure the power of each of the eight frequencies (three filters each, 0.5 % apart, so
// a keypad 1.5 % off loses at most 1 dB). The window shows a key when
//   - the strongest row and the strongest column each lie at least -30 dBm0,
//   - each stands at least 8 dB above the other frequencies of its group,
//   - the twist (column level minus row level) lies between -11 dB and +6 dB: keypads send
//     the column up to 4 dB louder than the row, and the line may damp the column up to
//     8 dB; 2 dB and 3 dB are left for measuring in noise, more on the side where the weak
//     column tone also catches the leakage of the strong row tone,
//   - and the two tones carry at least 80 % of the window's power (after removing any
//     constant offset). Speech and music spread their power over many frequencies, so this
//     purity test is what tells them from keys.
// A key counts as pressed after three windows in a row show it (the tone lasted at least
// 25.6 ms: purer than 80 % in three half-overlapping windows needs 0.8 × 256 samples), so
// tones of 20 ms and shorter are never taken, and tones of 40 ms always are. It counts as
// released after three windows in a row (at least 24 ms) that no longer hold it; a window
// holds the pressed key while its two tones stay the strongest of their groups, lie at least
// -30 dBm0 and carry at least 40 % of the power, so a dropout of 10 ms does not split one
// key press into two, and a pause of 40 ms always ends the press.
//
// Plain signal processing: no server types, no I/O, nothing allocated.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace server {

inline constexpr std::size_t kDtmfPieceSamples = 256;

class DtmfDetector {
public:
    // The key pressed in this piece of the received audio, or 0 when none was (silence,
    // other sounds, or a key held since an earlier piece: each press is reported once).
    // The keys 'A' to 'D' are reported like the others.
    char examine(std::span<const std::int8_t, kDtmfPieceSamples> piece);

    // The key held at the end of the latest piece, 0 when none.
    char heldKey() const { return heldKey_; }

    static constexpr std::size_t kWindowSamples = 128;  // 16 ms
    static constexpr std::size_t kWindowStep = 64;      // 8 ms

private:
    enum class Press { Released, Held };

    char advance(std::span<const std::int8_t, kWindowSamples> window);
    void changePress(Press press, char key);

    Press press_ = Press::Released;
    char heldKey_ = 0;
    char candidateKey_ = 0;     // the key of the latest windows while released
    int candidateWindows_ = 0;  // how many windows in a row showed it
    int missedWindows_ = 0;     // windows in a row that no longer hold the pressed key
    // The end of the previous piece, where this piece's first window begins.
    std::array<std::int8_t, kWindowStep> previousEnd_{};
};

}  // namespace server
