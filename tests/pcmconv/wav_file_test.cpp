// Reading WAV files from the wild chunk by chunk.
#include "platform/sound/wav_file.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using namespace testfiles;

struct LayoutCase {
    std::string name;
    Bytes file;
    std::uint64_t dataOffset;
    std::uint64_t dataSize;
    std::uint16_t formatTag;
};

Bytes fourSamples() {
    return Bytes{1, 2, 3, 4};
}

Bytes listChunk() {
    Bytes body;
    appendText(body, "INFOISFT");
    append32(body, 5);
    appendText(body, "Lavf");
    body.push_back(0);
    return chunk("LIST", body);
}

Bytes extensibleFormat(std::uint16_t subFormat) {
    Bytes body = formatBody(platform::kWavFormatExtensible, 1, 8000, 16);
    append16(body, 22);  // cbSize
    append16(body, 16);  // valid bits
    append32(body, 4);   // channel mask
    append16(body, subFormat);
    const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), rest, rest + 14);
    return body;
}

std::vector<LayoutCase> layoutCases() {
    const Bytes format = formatBody(1, 1, 8000, 8);
    // A data chunk whose size says more than the file holds.
    Bytes tooLarge = riff({chunk("fmt ", format)});
    appendText(tooLarge, "data");
    append32(tooLarge, 100000);
    tooLarge.insert(tooLarge.end(), {9, 9, 9});
    Bytes oddFact =
        riff({chunk("fmt ", format), chunk("fact", Bytes{1, 2, 3}), chunk("data", fourSamples())});
    return {
        {"Canonical", wav(1, 1, 8000, 8, fourSamples()), 44, 4, 1},
        {"ListBeforeFormat",
         riff({listChunk(), chunk("fmt ", format), chunk("data", fourSamples())}),
         12 + listChunk().size() + 24 + 8, 4, 1},
        {"OddChunkIsPadded", oddFact, 12 + 24 + 12 + 8, 4, 1},
        {"DataSizeZeroMeansToTheEnd",
         riff({chunk("fmt ", format), chunk("data", fourSamples(), 0)}), 44, 4, 1},
        {"DataSizeTooLargeMeansToTheEnd", tooLarge, 44, 3, 1},
        {"FormatAfterData",
         riff({chunk("data", fourSamples()), chunk("fmt ", formatBody(1, 2, 22050, 16))}), 20, 4,
         1},
        {"LongFormatChunk",
         riff({chunk("fmt ",
                     [&] {
                         Bytes body = format;
                         append16(body, 0);
                         return body;
                     }()),
               chunk("data", fourSamples())}),
         12 + 26 + 8, 4, 1},
        {"ExtensiblePcm", riff({chunk("fmt ", extensibleFormat(1)), chunk("data", fourSamples())}),
         12 + 48 + 8, 4, 1},
        {"ExtensibleFloat",
         riff({chunk("fmt ", extensibleFormat(3)), chunk("data", fourSamples())}), 12 + 48 + 8, 4,
         3},
        {"ALaw", wav(6, 1, 8000, 8, fourSamples()), 44, 4, 6},
    };
}

class WavLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(WavLayouts, AreFoundChunkByChunk) {
    TemporaryDirectory directory;
    const std::string path = directory.file("in.wav");
    writeFile(path, GetParam().file);
    platform::WavLayout layout;
    ASSERT_EQ(platform::readWavLayout(path, layout), platform::WavReadError::None);
    EXPECT_EQ(layout.dataOffset, GetParam().dataOffset);
    EXPECT_EQ(layout.dataSize, GetParam().dataSize);
    EXPECT_EQ(layout.format.formatTag, GetParam().formatTag);
}

INSTANTIATE_TEST_SUITE_P(WavFile, WavLayouts, testing::ValuesIn(layoutCases()),
                         testing_support::caseName<LayoutCase>);

TEST(WavFile, FormatFieldsAreRead) {
    TemporaryDirectory directory;
    const std::string path = directory.file("in.wav");
    writeFile(path, wav(1, 2, 44100, 16, samples16({1, 2, 3, 4})));
    platform::WavLayout layout;
    ASSERT_EQ(platform::readWavLayout(path, layout), platform::WavReadError::None);
    EXPECT_EQ(layout.format.channels, 2);
    EXPECT_EQ(layout.format.sampleRate, 44100U);
    EXPECT_EQ(layout.format.bitsPerSample, 16);
    EXPECT_EQ(layout.format.blockAlign, 4);
    EXPECT_EQ(layout.format.byteRate, 176400U);
}

struct BadCase {
    std::string name;
    Bytes file;
    platform::WavReadError error;
};

std::vector<BadCase> badCases() {
    const Bytes format = formatBody(1, 1, 8000, 8);
    Bytes rifx = wav(1, 1, 8000, 8, fourSamples());
    rifx[3] = 'X';
    Bytes avi = wav(1, 1, 8000, 8, fourSamples());
    avi[8] = 'A';
    avi[9] = 'V';
    avi[10] = 'I';
    avi[11] = ' ';
    Bytes cutInFormat = wav(1, 1, 8000, 8, fourSamples());
    cutInFormat.resize(30);
    Bytes text;
    appendText(text, "Dies ist keine WAV-Datei, sondern Text.");
    return {
        {"Empty", Bytes{}, platform::WavReadError::NotWave},
        {"Text", text, platform::WavReadError::NotWave},
        {"BigEndianRifx", rifx, platform::WavReadError::NotWave},
        {"RiffButNotWave", avi, platform::WavReadError::NotWave},
        {"OnlyRiff", Bytes{'R', 'I', 'F', 'F', 0, 0}, platform::WavReadError::Damaged},
        {"HeaderWithoutChunks", riff({}), platform::WavReadError::Damaged},
        {"CutInFormatChunk", cutInFormat, platform::WavReadError::Damaged},
        {"NoDataChunk", riff({chunk("fmt ", format)}), platform::WavReadError::Damaged},
        {"NoFormatChunk", riff({chunk("data", fourSamples())}), platform::WavReadError::Damaged},
        {"FormatChunkTooShort",
         riff({chunk("fmt ", Bytes(format.begin(), format.begin() + 14)),
               chunk("data", fourSamples())}),
         platform::WavReadError::Damaged},
        {"ChunkSizeBeyondTheEnd",
         riff({chunk("LIST", Bytes{1, 2}, 0x7FFFFFF0), chunk("fmt ", format),
               chunk("data", fourSamples())}),
         platform::WavReadError::Damaged},
    };
}

class BadWavFiles : public testing::TestWithParam<BadCase> {};

TEST_P(BadWavFiles, AreRefused) {
    TemporaryDirectory directory;
    const std::string path = directory.file("bad.wav");
    writeFile(path, GetParam().file);
    platform::WavLayout layout;
    layout.dataSize = 4711;
    EXPECT_EQ(platform::readWavLayout(path, layout), GetParam().error);
    EXPECT_EQ(layout.dataSize, 4711U) << "nothing is written on failure";
}

INSTANTIATE_TEST_SUITE_P(WavFile, BadWavFiles, testing::ValuesIn(badCases()),
                         testing_support::caseName<BadCase>);

TEST(WavFile, MissingFileCannotBeOpened) {
    platform::WavLayout layout;
    EXPECT_EQ(platform::readWavLayout(std::string("/nonexistent/x.wav"), layout),
              platform::WavReadError::CannotOpen);
}

}  // namespace
