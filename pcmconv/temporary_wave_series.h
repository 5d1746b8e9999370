// The series of temporary WAV files that the programs play PCM files through.
//
// Names are "TVTM" + a four-digit number + ".WAV" in one directory. Taking the next name
// deletes every file of the series there first (the one played before included), so the
// series never holds more than the file being played.
#pragma once

#include <string>

namespace pcmconv {

class TemporaryWaveSeries {
public:
    // Deletes every TVTM*.WAV in `directory` (which ends in '/'), then counts up from the
    // last number until the name is free, and remembers and returns that name.
    std::string next(const std::string& directory);
    // The name returned by the last next(); empty before the first.
    const std::string& current() const { return current_; }

private:
    int counter_ = 0;
    std::string current_;
};

}  // namespace pcmconv
