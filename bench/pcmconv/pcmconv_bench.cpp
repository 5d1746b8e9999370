// Converting a 30-minute PCM file to WAV and back: the conversion library against sox,
// in the same run. Prints both times and their ratio; the library should be at least
// three times faster, so that converting a message is never the slow part of playing it.
//
// Ours: Pcm2Wav, then OWL_ConvertWav without a display (both stages of the import).
// sox: the same two conversions with sox's A-law (-t al, bit order reversed with -X,
// polarity inverted with vol -1), skipping the PCM file's 9-byte header.
//
// The files lie in TVPCM_BENCH_DIR when set, else in /dev/shm when it can be written, else
// in the temporary directory: repeated for seconds, 30 MB per round outrun a disk's write
// back, and the benchmark is about converting, not about the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pcmconv/tvpcm32.h"

namespace {

constexpr long kSeconds = 30 * 60;
constexpr long kSamplesPerSecond = 8000;

std::filesystem::path benchDirectory() {
    if (const char* chosen = std::getenv("TVPCM_BENCH_DIR"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    if (access("/dev/shm", W_OK | X_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

struct Files {
    std::string directory;
    std::string pcm;
    std::string wav;
    std::string back;
};

const Files& files() {
    static const Files instance = [] {
        Files made;
        std::string pattern = (benchDirectory() / "tvpcm-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror(pattern.c_str());
            std::exit(EXIT_FAILURE);
        }
        made.directory = pattern + "/";
        std::printf("Files in %s\n", made.directory.c_str());
        made.pcm = made.directory + "message.pcm";
        made.wav = made.directory + "message.wav";
        made.back = made.directory + "back.pcm";
        // A message: the header, then codes spread like speech around silence.
        std::vector<char> bytes(static_cast<std::size_t>(kSeconds * kSamplesPerSecond) + 9);
        std::copy_n("PCMa00042", 9, bytes.begin());
        std::mt19937 random(42);
        std::normal_distribution<double> level(0.0, 40.0);
        for (std::size_t n = 9; n < bytes.size(); ++n) {
            const int value = std::clamp(static_cast<int>(level(random)), -127, 127);
            bytes[n] = static_cast<char>((value < 0 ? 0x55 : 0xD5) ^ (value < 0 ? -value : value));
        }
        std::ofstream(made.pcm, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Init_PcmDll(made.directory.c_str());
        setenv("TELVANTA_HEADLESS", "1", 1);
        return made;
    }();
    return instance;
}

void ours(benchmark::State& state) {
    const Files& paths = files();
    for (auto _ : state) {
        if (Pcm2Wav(paths.wav.c_str(), paths.pcm.c_str()) != 1) {
            state.SkipWithError("Pcm2Wav failed");
            break;
        }
        OWL_ConvertWav(paths.back.c_str(), paths.wav.c_str(), nullptr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSeconds *
                            kSamplesPerSecond * 2);
}

void sox(benchmark::State& state) {
    const Files& paths = files();
    const std::string toWav = "sox -D -t al -r 8000 -c 1 -X '" + paths.pcm +
                              "' -e unsigned -b 8 '" + paths.wav + "' trim 9s vol -1 2>/dev/null";
    const std::string toPcm =
        "sox -D '" + paths.wav + "' -t al -X '" + paths.back + "' vol -1 2>/dev/null";
    for (auto _ : state) {
        if (std::system(toWav.c_str()) != 0 || std::system(toPcm.c_str()) != 0) {
            state.SkipWithError("sox failed (scripts/setup.sh installs it)");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSeconds *
                            kSamplesPerSecond * 2);
}

BENCHMARK(ours)
    ->Name("PcmToWavAndBack/tvpcm32")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(sox)
    ->Name("PcmToWavAndBack/sox")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Reports as usual, and prints the two times and their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                const std::string name = run.benchmark_name();
                milliseconds_[name.substr(0, name.find("/min_time"))] =
                    run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ourTime = milliseconds_.find("PcmToWavAndBack/tvpcm32");
        const auto soxTime = milliseconds_.find("PcmToWavAndBack/sox");
        if (ourTime == milliseconds_.end() || soxTime == milliseconds_.end()) {
            std::printf("30 minutes to WAV and back: no ratio (a run failed)\n");
            return;
        }
        std::printf(
            "30 minutes to WAV and back: tvpcm32 %.1f ms, sox %.1f ms, sox / tvpcm32 = %.1f "
            "(at least 3 wanted)\n",
            ourTime->second, soxTime->second, soxTime->second / ourTime->second);
    }

private:
    std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(files().directory, ignored);
    return 0;
}
