// Playing a WAV file asynchronously, as the system's "play sound" call does.
//
// One sound plays at a time per process: starting a sound stops the one that plays, and
// stopping is synchronous — when stopSound() returns, the device is closed. The sound is
// played by a thread of its own; the caller never waits for the device.
#pragma once

#include <string>

namespace platform {

// What to play when the file is missing or not a playable WAV file.
enum class MissingSound {
    Silence,       // play nothing and report it
    DefaultSound,  // play the system's short default sound instead
};

enum class PlayResult {
    Started,            // the sound plays (possibly the default sound)
    FileMissing,        // nothing plays: no such file
    NotPlayable,        // nothing plays: not a WAV file, or a format the device refuses
    DeviceUnavailable,  // nothing plays: the device is missing or busy
};

// Stops the sound that plays, then starts `path` (a WAV file) and returns at once.
[[nodiscard]] PlayResult playSoundAsync(const std::string& path, MissingSound whenMissing);

// Stops the sound that plays and waits until its thread has ended. Nothing when none plays.
void stopSound();

// True from a successful playSoundAsync until the sound has been played or stopped.
bool isSoundPlaying();

// A description of the last failure of playSoundAsync, for logs (not shown to users).
std::string lastSoundError();

}  // namespace platform
