// The PCM file header: written and read back, and what does not count as a header.
#include "pcmconv/pcm_file_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

struct SenderCase {
    const char* name;
    std::string sender;
    std::string header;
};

// Only a five-character sender is written as given. Empty, three- and six-character senders all
// become five question marks, and reading back returns the five characters after the four-byte
// magic.
const SenderCase kSenderCases[] = {
    {"UserNumber", "12345", "PCMa12345"},
    {"Unidentified", "", "PCMa?????"},
    {"TooShortIsUnidentified", "123", "PCMa?????"},
    {"TooLongIsUnidentified", "123456", "PCMa?????"},
};

class PcmFileHeaderRoundTrip : public testing::TestWithParam<SenderCase> {};

TEST_P(PcmFileHeaderRoundTrip, WrittenHeaderIsReadBack) {
    const SenderCase& row = GetParam();
    TemporaryDirectory directory;
    const std::string path = directory.file("rec00001.pcm");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(pcmconv::writePcmFileHeader(file, row.sender));
    // Bytes written after the header show that writePcmFileHeader writes exactly the nine header
    // bytes, with nothing before or after them.
    std::fputs("audio", file);
    std::fclose(file);

    EXPECT_EQ(directory.read("rec00001.pcm"), row.header + "audio");
    EXPECT_EQ(pcmconv::pcmFileHeader(row.sender), row.header);
    EXPECT_EQ(pcmconv::readPcmFileSender(path), row.header.substr(4));
    // Only the lower-case file exists, so on a case-sensitive file system this succeeds only
    // through a case-insensitive match.
    EXPECT_EQ(pcmconv::readPcmFileSender(directory.file("REC00001.PCM")), row.header.substr(4))
        << "found without regard to case";
}

INSTANTIATE_TEST_SUITE_P(Senders, PcmFileHeaderRoundTrip, testing::ValuesIn(kSenderCases),
                         testing_support::caseName<SenderCase>);

struct MalformedCase {
    const char* name;
    std::string fileStart;
};

// No row has the exact nine-byte form. The rows are too short (0, 4 or 8 bytes), have a different
// or lower-case magic, start like a WAV file, or are headerless audio of 0xAA codes.
const MalformedCase kMalformedCases[] = {
    {"Empty", ""},
    {"MagicOnly", "PCMa"},
    {"SenderCut", "PCMa1234"},
    {"OtherMagic", "PCMb12345audio"},
    {"LowerCaseMagic", "pcma12345audio"},
    {"WaveFile", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
    {"ImportedAudio", std::string(64, '\xAA')},
};

class MalformedPcmFileHeader : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPcmFileHeader, HasNoSender) {
    const MalformedCase& row = GetParam();
    // The string form and the file form must agree that there is no sender.
    EXPECT_EQ(pcmconv::pcmHeaderSender(row.fileStart), std::nullopt);
    TemporaryDirectory directory;
    directory.write("m.pcm", row.fileStart);
    EXPECT_EQ(pcmconv::readPcmFileSender(directory.file("m.pcm")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedPcmFileHeader, testing::ValuesIn(kMalformedCases),
                         testing_support::caseName<MalformedCase>);

TEST(PcmFileHeaderErrors, AMissingFileHasNoSender) {
    TemporaryDirectory directory;
    EXPECT_EQ(pcmconv::readPcmFileSender(directory.file("none.pcm")), std::nullopt);
}

TEST(PcmFileHeaderErrors, AFailedWriteIsReported) {
    TemporaryDirectory directory;
    directory.write("r.pcm", "");
    std::FILE* readOnly = std::fopen(directory.file("r.pcm").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    // The stream is open for reading only, so writing the header fails and the result must be
    // false.
    EXPECT_FALSE(pcmconv::writePcmFileHeader(readOnly, "12345"));
    std::fclose(readOnly);
}

}  // namespace
