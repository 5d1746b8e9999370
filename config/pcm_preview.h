// Listening to sound files in the configuration program: a PCM file is converted into the
// conversion library's next temporary WAV file and that is played asynchronously, with no
// default sound when it cannot be played.
#pragma once

#include <string>

#include "platform/sound/sound_player.h"

namespace config {

// Stops what plays and plays the PCM file.
platform::PlayResult playPcmFile(const std::string& pcmPath);

// Stops what plays and plays the WAV file as it is.
platform::PlayResult playWavFile(const std::string& wavPath);

}  // namespace config
