// tvpcm from the shell: conversions, exit status and German messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "pcmconv/line_coding.h"
#include "test_files.h"

namespace {

using namespace testfiles;

struct Outcome {
    // Stays −1 when popen fails or the program does not exit normally.
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs tvpcm with the arguments (quoted for the shell; the tests' paths hold no quotes).
Outcome tvpcm(const std::vector<std::string>& arguments, const TemporaryDirectory& directory) {
    // TVPCM_PROGRAM is the program path; single quotes keep paths with spaces as one argument.
    std::string command = std::string("'") + TVPCM_PROGRAM + "'";
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    const std::string errorFile = directory.file("stderr.txt");
    // Standard error goes to a file in the test directory, while standard output comes through the
    // pipe, so the two can be checked separately.
    command += " 2>'" + errorFile + "'";
    Outcome outcome;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 512> buffer{};
    std::size_t got = 0;
    // Reads until end of file in 512-byte pieces, so output of any length is collected.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        outcome.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status; only a normal exit has an exit code, otherwise −1 is recorded.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose, when the program has finished writing it.
    const Bytes errors = readFile(errorFile);
    outcome.errors.assign(errors.begin(), errors.end());
    return outcome;
}

class TvpcmCli : public testing::Test {
protected:
    TemporaryDirectory directory;
};

TEST_F(TvpcmCli, Pcm2WavWritesAPlayableWavFile) {
    // The header carries sender 00042, and the codes 0x54, 0xAA, 0x55 decode to 255, 128 and 1 as
    // in the decode rows.
    Bytes pcm{'P', 'C', 'M', 'a', '0', '0', '0', '4', '2'};
    pcm.insert(pcm.end(), {0x54, 0xAA, 0x55});
    writeFile(directory.file("in.pcm"), pcm);
    const Outcome outcome =
        tvpcm({"pcm2wav", directory.file("in.pcm"), directory.file("out.wav")}, directory);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    const Bytes wav = readFile(directory.file("out.wav"));
    // 44 header bytes + 3 samples.
    ASSERT_EQ(wav.size(), 47U);
    EXPECT_EQ(read32(wav, 40), 3U);
    EXPECT_EQ(wav[44], 255);
    EXPECT_EQ(wav[45], 128);
    EXPECT_EQ(wav[46], 1);
    // Each extra check runs only when its program is installed.
    if (haveProgram("aplay")) {
        // ALSA's own player takes it, on the null device.
        EXPECT_EQ(std::system(
                      ("aplay -q -D null '" + directory.file("out.wav") + "' 2>/dev/null").c_str()),
                  0);
    }
    if (haveProgram("sox")) {
        // Any WAV reader takes it: sox reads its format back.
        EXPECT_EQ(
            std::system(("sox --i '" + directory.file("out.wav") + "' >/dev/null 2>&1").c_str()),
            0);
    }
}

TEST_F(TvpcmCli, Pcm2WavOfAMissingFileFailsWithoutOutput) {
    const Outcome outcome =
        tvpcm({"pcm2wav", directory.file("none.pcm"), directory.file("out.wav")}, directory);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tvpcm: Datei nicht gefunden: " + directory.file("none.pcm") + "\n");
    // Unlike convertPcmToWav, which leaves an empty WAV file for a missing source, the command
    // must leave no output file at all.
    EXPECT_FALSE(exists(directory.file("out.wav")));
}

TEST_F(TvpcmCli, Wav2PcmImports) {
    writeFile(directory.file("in.wav"), wav(1, 1, 8000, 16, samples16({0, 1000, -1000})));
    const Outcome outcome =
        tvpcm({"wav2pcm", directory.file("in.wav"), directory.file("out.pcm")}, directory);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    // The same codes as the encode examples for 0, 1000 and −1000; the output holds only samples,
    // with no nine-byte header.
    EXPECT_EQ(readFile(directory.file("out.pcm")), (Bytes{0xAA, 0x5E, 0xDF}));
}

struct RejectionCase {
    std::string name;
    Bytes file;
    std::string message;
};

std::vector<RejectionCase> rejectionCases() {
    Bytes text;
    appendText(text, "kein Klang");
    // Each row breaks one rule: rate 48000, 24-bit samples, three channels, format tag 3 (IEEE
    // float), text instead of RIFF, or a RIFF file ending inside the format chunk's id.
    return {
        {"Rate", wav(1, 1, 48000, 16, Bytes(4, 0)), "Sample mit ungültiger Frequenz"},
        {"Bits", wav(1, 1, 8000, 24, Bytes(6, 0)),
         "Es können nur WAV-Dateien mit 8 oder 16 Bit Auflösung importiert werden!"},
        {"Channels", wav(1, 3, 8000, 8, Bytes(6, 0)),
         "Es können nur MONO- oder 2-Kanal-Stereo-WAV-Dateien importiert werden!"},
        {"Float", wav(3, 1, 8000, 32, Bytes(8, 0)),
         "Es können nur unkomprimierte WAV-Dateien (PCM oder A-law) importiert werden!"},
        {"NotWave", text, "Die Datei ist keine WAV-Datei!"},
        {"Truncated", Bytes{'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm'},
         "Die WAV-Datei ist unvollständig oder beschädigt!"},
    };
}

class TvpcmRejections : public TvpcmCli, public testing::WithParamInterface<RejectionCase> {};

TEST_P(TvpcmRejections, FailWithTheImportMessage) {
    writeFile(directory.file("in.wav"), GetParam().file);
    const Outcome outcome =
        tvpcm({"wav2pcm", directory.file("in.wav"), directory.file("out.pcm")}, directory);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tvpcm: " + GetParam().message + "\n");
    // A rejected import must leave no output file.
    EXPECT_FALSE(exists(directory.file("out.pcm")));
}

INSTANTIATE_TEST_SUITE_P(TvpcmCli, TvpcmRejections, testing::ValuesIn(rejectionCases()),
                         testing_support::caseName<RejectionCase>);

TEST_F(TvpcmCli, InfoShowsSenderAndWholeSeconds) {
    Bytes pcm{'P', 'C', 'M', 'a', '1', '2', '3', '4', '5'};
    // 96500 bytes minus the 9-byte header leave 96491 samples, 12.06 s at 8000 per second, shown
    // as 12 whole seconds.
    pcm.resize(8000 * 12 + 500, 0xAA);
    writeFile(directory.file("rec.pcm"), pcm);
    const Outcome outcome = tvpcm({"info", directory.file("rec.pcm")}, directory);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "PCM-Datei\nAbsender: 12345\nLänge: 12 Sekunden\n");
}

TEST_F(TvpcmCli, InfoOfAHeaderlessPcmFile) {
    // With no header all 24000 bytes count as samples; skipping nine would give 23991 and only 2
    // seconds.
    writeFile(directory.file("imp.pcm"), Bytes(8000 * 3, 0xAA));
    const Outcome outcome = tvpcm({"info", directory.file("imp.pcm")}, directory);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "PCM-Datei\nAbsender: unbekannt\nLänge: 3 Sekunden\n");
}

TEST_F(TvpcmCli, InfoOfAWavFile) {
    // 176408 data bytes at 88200 bytes per second is just over 2 s, shown as 2; 22050 Hz is shown
    // as 22 kHz.
    writeFile(directory.file("s.wav"), wav(1, 2, 22050, 16, Bytes(22050 * 4 * 2 + 8, 0)));
    const Outcome outcome = tvpcm({"info", directory.file("s.wav")}, directory);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "WAV-Datei: Stereo, 16 Bit, 22 kHz\nLänge: 2 Sekunden\n");
}

TEST_F(TvpcmCli, InfoOfAMissingFile) {
    const Outcome outcome = tvpcm({"info", directory.file("none.pcm")}, directory);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tvpcm: Datei nicht gefunden: " + directory.file("none.pcm") + "\n");
}

TEST_F(TvpcmCli, WrongCommandLineShowsTheUsage) {
    // No command, too few arguments and an unknown command all exit 1 with the usage on standard
    // error.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"pcm2wav"}, {"wav2pcm", "a"}, {"info"}, {"convert", "a", "b"}}) {
        const Outcome outcome = tvpcm(arguments, directory);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.errors.find("Aufruf: tvpcm"), std::string::npos);
    }
    // --help exits 0 and writes the usage to standard output instead.
    const Outcome help = tvpcm({"--help"}, directory);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("tvpcm pcm2wav"), std::string::npos);
}

}  // namespace
