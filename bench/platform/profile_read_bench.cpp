// Time per read of one key from settings files of 10 KB and 100 KB.
//
// The voice server reads some thirty keys afresh for every call, each a whole-file read;
// a read from a 10 KB file should stay well under 50 microseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/profile_file.h"

namespace {

// A settings file of about `bytes` bytes: call profile sections of twenty keys each.
std::string writeSettingsFile(std::size_t bytes) {
    std::string path = "/tmp/telvanta-bench-XXXXXX";
    const int descriptor = mkstemp(path.data());
    close(descriptor);
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    for (int section = 0; written < bytes; ++section) {
        const std::string header = "[CallProfile Profil" + std::to_string(section) + "]\r\n";
        out << header;
        written += header.size();
        for (int key = 0; key < 20; ++key) {
            const std::string line =
                "Schluessel" + std::to_string(key) + "=Wert " + std::to_string(section) + "\r\n";
            out << line;
            written += line.size();
        }
    }
    // The key read lies at the end, so the whole file is scanned.
    out << "[Common]\r\nVoiceCallWait=40\r\n";
    return path;
}

void readOneKey(benchmark::State& state) {
    const std::string path = writeSettingsFile(static_cast<std::size_t>(state.range(0)));
    const platform::ProfileFile file(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.readString("COMMON", "voicecallwait", "0"));
    }
    unlink(path.c_str());
}

BENCHMARK(readOneKey)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
