// Writing WAV files from PCM files.
#include "pcmconv/pcm_to_wav.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pcmconv/line_coding.h"
#include "test_files.h"

namespace {

using namespace testfiles;
using pcmconv::PcmToWavResult;

// Puts the nine-byte header with sender 12345 in front of the given codes.
Bytes pcmWithHeader(const Bytes& codes) {
    Bytes bytes;
    appendText(bytes, "PCMa12345");
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    return bytes;
}

// Checks the 44-byte header of 8 kHz mono 8-bit PCM. The RIFF size is 36 + data length because it
// counts everything after its own eight bytes. The format chunk is 16 bytes with tag 1, byte rate
// 8000 and block align 1.
void expectCanonicalHeader(const Bytes& wav, std::uint32_t dataLength) {
    ASSERT_GE(wav.size(), 44U);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(read32(wav, 4), 36 + dataLength);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read32(wav, 16), 16U);
    EXPECT_EQ(read16(wav, 20), 1);
    EXPECT_EQ(read16(wav, 22), 1);
    EXPECT_EQ(read32(wav, 24), 8000U);
    EXPECT_EQ(read32(wav, 28), 8000U);
    EXPECT_EQ(read16(wav, 32), 1);
    EXPECT_EQ(read16(wav, 34), 8);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(read32(wav, 40), dataLength);
}

TEST(PcmToWav, NineByteFileGivesAnEmptyWavFile) {
    TemporaryDirectory directory;
    // Nine bytes are only the header, so the data chunk is empty and the file is exactly 44 bytes.
    writeFile(directory.file("x.pcm"), pcmWithHeader({}));
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("x.pcm")),
              PcmToWavResult::Converted);
    const Bytes wav = readFile(directory.file("x.wav"));
    EXPECT_EQ(wav.size(), 44U);
    expectCanonicalHeader(wav, 0);
}

TEST(PcmToWav, SkipsTheHeaderAndDecodesEverySample) {
    TemporaryDirectory directory;
    Bytes codes;
    // 40 × 256 = 10240 codes, which is 2 × 4096 + 2048, so conversion also ends on a partial
    // block.
    for (int round = 0; round < 40; ++round) {  // more than one 4096-byte block
        for (int code = 0; code < 256; ++code) {
            codes.push_back(static_cast<std::uint8_t>(code));
        }
    }
    writeFile(directory.file("x.pcm"), pcmWithHeader(codes));
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("x.pcm")),
              PcmToWavResult::Converted);
    const Bytes wav = readFile(directory.file("x.wav"));
    ASSERT_EQ(wav.size(), 44 + codes.size());
    expectCanonicalHeader(wav, static_cast<std::uint32_t>(codes.size()));
    for (std::size_t n = 0; n < codes.size(); ++n) {
        // Data byte n is code n decoded, so the header bytes were skipped rather than decoded.
        ASSERT_EQ(wav[44 + n], pcmconv::decodeToUnsigned8(codes[n])) << n;
    }
}

TEST(PcmToWav, HeaderlessFileLosesItsFirstNineSamples) {
    TemporaryDirectory directory;
    Bytes codes(20, 0x54);
    // Twenty codes without a header: the first nine are still treated as a header, leaving 11 data
    // bytes.
    writeFile(directory.file("x.pcm"), codes);
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("x.pcm")),
              PcmToWavResult::Converted);
    EXPECT_EQ(readFile(directory.file("x.wav")).size(), 44U + 11U);
}

TEST(PcmToWav, FileShorterThanItsHeaderHoldsNoSamples) {
    TemporaryDirectory directory;
    // Three bytes are shorter than the header, so nothing remains for the data chunk and only the
    // 44-byte header is written.
    writeFile(directory.file("x.pcm"), Bytes{'P', 'C', 'M'});
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("x.pcm")),
              PcmToWavResult::Converted);
    const Bytes wav = readFile(directory.file("x.wav"));
    EXPECT_EQ(wav.size(), 44U);
    expectCanonicalHeader(wav, 0);
}

TEST(PcmToWav, MissingPcmFileLeavesAnEmptyWavFile) {
    TemporaryDirectory directory;
    EXPECT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("none.pcm")),
              PcmToWavResult::PcmMissing);
    // The WAV file is still created, with size 0, even though the source is missing.
    struct stat status {};
    ASSERT_EQ(stat(directory.file("x.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
}

TEST(PcmToWav, WavFileThatCannotBeCreatedIsReported) {
    TemporaryDirectory directory;
    writeFile(directory.file("x.pcm"), pcmWithHeader({1, 2}));
    EXPECT_EQ(
        pcmconv::convertPcmToWav(directory.file("no/such/dir/x.wav"), directory.file("x.pcm")),
        PcmToWavResult::CannotCreateWav);
}

TEST(PcmToWav, PcmFileIsFoundWithoutRegardToCase) {
    TemporaryDirectory directory;
    writeFile(directory.file("Nachricht.PCM"), pcmWithHeader({0xAA, 0xAA}));
    ASSERT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.file("nachricht.pcm")),
              PcmToWavResult::Converted);
    // 44 header bytes + 2 samples.
    EXPECT_EQ(readFile(directory.file("x.wav")).size(), 46U);
}

TEST(PcmToWav, WavFileNeverOverwritesItsOwnSource) {
    TemporaryDirectory directory;
    const Bytes message = pcmWithHeader({0x54, 0x55, 0xAA});
    writeFile(directory.file("m.pcm"), message);
    // M.PCM names the source itself under a case-insensitive match, so the conversion is refused
    // instead of truncating the message.
    EXPECT_EQ(pcmconv::convertPcmToWav(directory.file("M.PCM"), directory.file("m.pcm")),
              PcmToWavResult::CannotCreateWav);
    EXPECT_EQ(readFile(directory.file("m.pcm")), message) << "the message is untouched";
}

TEST(PcmToWav, DirectoryIsNoPcmFile) {
    TemporaryDirectory directory;
    // A directory given as the source counts as a missing PCM file.
    EXPECT_EQ(pcmconv::convertPcmToWav(directory.file("x.wav"), directory.path()),
              PcmToWavResult::PcmMissing);
}

}  // namespace
