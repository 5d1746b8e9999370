// Loading PCM and WAV files into the B channel's line coding.
#include "sim/audio_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "pcmconv/pcm_file_header.h"
#include "pcmconv/wav_import.h"

namespace sim {

namespace {

bool endsWithWav(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".wav";
}

std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A private scratch directory for the import's intermediate and PCM files.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/isdnsim-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchDirectory() {
        if (!path_.empty()) {
            std::remove(file("intermediate.wav").c_str());
            std::remove(file("audio.pcm").c_str());
            ::rmdir(path_.c_str());
        }
    }
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

AudioFileResult importWave(const std::string& path) {
    ScratchDirectory scratch;
    if (!scratch.ok()) {
        return {false, {}, "kein temporäres Verzeichnis für den WAV-Import"};
    }
    std::string failedPath;
    const pcmconv::ImportError error = pcmconv::importWav(
        path, scratch.file("audio.pcm"), scratch.file("intermediate.wav"), failedPath);
    if (error != pcmconv::ImportError::None) {
        return {false, {}, pcmconv::importErrorText(error, failedPath.empty() ? path : failedPath)};
    }
    // The import writes no header: every sample is audio.
    std::optional<std::string> line = readBytes(scratch.file("audio.pcm"));
    if (!line) {
        return {false, {}, "WAV-Import lieferte keine Audiodaten"};
    }
    return {true, std::move(*line), {}};
}

}  // namespace

AudioFileResult readAudioFile(const std::string& path) {
    if (endsWithWav(path)) {
        return importWave(path);
    }
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) {
        return {false, {}, "Datei \"" + path + "\" kann nicht gelesen werden"};
    }
    return {true,
            bytes->size() > pcmconv::kPcmHeaderBytes ? bytes->substr(pcmconv::kPcmHeaderBytes)
                                                     : std::string(),
            {}};
}

}  // namespace sim
