// Importing WAV files as PCM files: conversions, format texts and every rejection.
#include "pcmconv/wav_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pcmconv/line_coding.h"
#include "pcmconv/resampler.h"
#include "test_files.h"

namespace {

using namespace testfiles;
using pcmconv::ImportError;

class WavImportTest : public testing::Test {
protected:
    // Imports `file`; the PCM file's bytes, or the error.
    ImportError import(const Bytes& file, Bytes& pcm) {
        writeFile(directory.file("in.wav"), file);
        std::string failedPath;
        const ImportError error =
            pcmconv::importWav(directory.file("in.wav"), pcmPath(), intermediatePath(), failedPath);
        if (error == ImportError::None) {
            pcm = readFile(pcmPath());
        }
        return error;
    }
    std::string pcmPath() const { return directory.file("out.pcm"); }
    std::string intermediatePath() const { return directory.file("~wavconv.wav"); }

    TemporaryDirectory directory;
};

TEST_F(WavImportTest, SixteenBitMono8000GivesOneByteASample) {
    Bytes data;
    std::vector<std::int16_t> samples;
    for (int n = 0; n < 1001; ++n) {
        samples.push_back(static_cast<std::int16_t>(n * 65 - 32768));
        append16(data, static_cast<std::uint16_t>(samples.back()));
    }
    Bytes pcm;
    ASSERT_EQ(import(wav(1, 1, 8000, 16, data), pcm), ImportError::None);
    ASSERT_EQ(pcm.size(), samples.size()) << "no header is written";
    for (std::size_t n = 0; n < samples.size(); ++n) {
        ASSERT_EQ(pcm[n], pcmconv::encodeLinear16(samples[n])) << n;
    }
    EXPECT_FALSE(exists(intermediatePath()));
}

TEST_F(WavImportTest, EightBitMono8000IsCodedSampleBySample) {
    Bytes data;
    for (int n = 0; n < 256; ++n) {
        data.push_back(static_cast<std::uint8_t>(n));
    }
    Bytes pcm;
    ASSERT_EQ(import(wav(1, 1, 8000, 8, data), pcm), ImportError::None);
    ASSERT_EQ(pcm.size(), 256U);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(pcm[static_cast<std::size_t>(n)],
                  pcmconv::encodeUnsigned8(static_cast<std::uint8_t>(n)));
    }
}

TEST_F(WavImportTest, ALawMono8000OnlyReversesTheBitOrder) {
    Bytes data;
    for (int n = 0; n < 256; ++n) {
        data.push_back(static_cast<std::uint8_t>(n));
    }
    Bytes pcm;
    ASSERT_EQ(import(wav(6, 1, 8000, 8, data), pcm), ImportError::None);
    ASSERT_EQ(pcm.size(), 256U);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(pcm[static_cast<std::size_t>(n)],
                  pcmconv::reverseBits(static_cast<std::uint8_t>(n)));
    }
}

TEST_F(WavImportTest, ALawStereoIsResampledAsLinearSamples) {
    const Bytes data{0xD5, 0x55, 0x80, 0x80, 0x2A, 0xAA};
    Bytes pcm;
    ASSERT_EQ(import(wav(6, 2, 8000, 8, data), pcm), ImportError::None);
    ASSERT_EQ(pcm.size(), 3U);
    for (std::size_t frame = 0; frame < 3; ++frame) {
        const int left = pcmconv::aLawToLinear(data[2 * frame]);
        const int right = pcmconv::aLawToLinear(data[2 * frame + 1]);
        EXPECT_EQ(pcm[frame],
                  pcmconv::encodeLinear16(static_cast<std::int16_t>(left / 2 + right / 2)));
    }
}

TEST_F(WavImportTest, MuLawIsDecodedFirst) {
    const Bytes data{0xFF, 0x80, 0x00};
    Bytes pcm;
    ASSERT_EQ(import(wav(7, 1, 8000, 8, data), pcm), ImportError::None);
    EXPECT_EQ(pcm, (Bytes{pcmconv::encodeLinear16(0), pcmconv::encodeLinear16(32124),
                          pcmconv::encodeLinear16(-32124)}));
}

TEST_F(WavImportTest, EightBitStereo11025FollowsTheTable) {
    Bytes data;
    for (int n = 0; n < 22; ++n) {
        data.push_back(static_cast<std::uint8_t>(100 + 5 * n));
    }
    std::vector<int> values(data.begin(), data.end());
    std::vector<int> expected;
    pcmconv::Resampler resampler(2, 11025, pcmconv::SampleDepth::Unsigned8);
    resampler.push(values, expected);
    resampler.finish(expected);
    ASSERT_EQ(expected.size(), 8U);
    Bytes pcm;
    ASSERT_EQ(import(wav(1, 2, 11025, 8, data), pcm), ImportError::None);
    ASSERT_EQ(pcm.size(), 8U);
    for (std::size_t n = 0; n < 8; ++n) {
        EXPECT_EQ(pcm[n], pcmconv::encodeUnsigned8(static_cast<std::uint8_t>(expected[n])));
    }
}

TEST_F(WavImportTest, SixteenBitMono44100FollowsTheTable) {
    const Bytes data =
        samples16({1000, 2000, 3000, 4000, 5000, -600, -700, -800, -900, -1000, -1100});
    Bytes pcm;
    ASSERT_EQ(import(wav(1, 1, 44100, 16, data), pcm), ImportError::None);
    EXPECT_EQ(pcm, (Bytes{pcmconv::encodeLinear16(15000 / 5), pcmconv::encodeLinear16(-5100 / 6)}));
}

TEST_F(WavImportTest, WavFileFromTheWildIsReadChunkByChunk) {
    Bytes list;
    appendText(list, "INFOISFT");
    append32(list, 3);
    appendText(list, "ab");
    list.push_back(0);
    const Bytes file =
        riff({chunk("LIST", list), chunk("fmt ", formatBody(1, 1, 8000, 8)),
              chunk("fact", Bytes{1, 2, 3}), chunk("data", Bytes{0x80, 0xFF, 0x00, 0x80}, 0)});
    Bytes pcm;
    ASSERT_EQ(import(file, pcm), ImportError::None);
    EXPECT_EQ(pcm,
              (Bytes{0xAA, pcmconv::encodeUnsigned8(0xFF), pcmconv::encodeUnsigned8(0), 0xAA}));
}

TEST_F(WavImportTest, OddByteOfSixteenBitDataIsIgnored) {
    Bytes data = samples16({100, -100});
    data.push_back(0x7F);
    Bytes pcm;
    ASSERT_EQ(import(wav(1, 1, 8000, 16, data), pcm), ImportError::None);
    EXPECT_EQ(pcm.size(), 2U);
}

TEST_F(WavImportTest, StagesCanRunOneByOne) {
    writeFile(directory.file("in.wav"), wav(1, 2, 22050, 16, samples16({1, 2, 3, 4})));
    pcmconv::WavImport import;
    ASSERT_EQ(import.open(directory.file("IN.WAV")), ImportError::None)
        << "found without regard to case";
    EXPECT_EQ(import.channelText(), "Stereo");
    EXPECT_EQ(import.depthText(), "16 Bit");
    EXPECT_EQ(import.rateText(), "22 kHz");
    ASSERT_EQ(import.check(), ImportError::None);
    ASSERT_EQ(import.resample(intermediatePath()), ImportError::None);
    // The intermediate file: a canonical WAV file of 8000 Hz mono at the input's depth.
    const Bytes intermediate = readFile(intermediatePath());
    ASSERT_EQ(intermediate.size(), 44U + 4 * 2);
    EXPECT_EQ(read16(intermediate, 22), 1);
    EXPECT_EQ(read32(intermediate, 24), 8000U);
    EXPECT_EQ(read16(intermediate, 34), 16);
    EXPECT_EQ(read32(intermediate, 40), 8U);
    ASSERT_EQ(import.encode(pcmPath()), ImportError::None);
    EXPECT_EQ(readFile(pcmPath()).size(), 4U);
}

struct TextCase {
    std::string name;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::string channelText;
    std::string depthText;
    std::string rateText;
};

class FormatTexts : public testing::TestWithParam<TextCase> {};

TEST_P(FormatTexts, NameTheFormat) {
    TemporaryDirectory directory;
    writeFile(directory.file("in.wav"),
              wav(1, GetParam().channels, GetParam().rate, GetParam().bits, Bytes(16, 0)));
    pcmconv::WavImport import;
    ASSERT_EQ(import.open(directory.file("in.wav")), ImportError::None);
    EXPECT_EQ(import.channelText(), GetParam().channelText);
    EXPECT_EQ(import.depthText(), GetParam().depthText);
    EXPECT_EQ(import.rateText(), GetParam().rateText);
}

const TextCase kTextCases[] = {
    {"Mono8Bit8k", 1, 8000, 8, "MONO", "8 Bit", "8 kHz"},
    {"Stereo16Bit11k", 2, 11025, 16, "Stereo", "16 Bit", "11 kHz"},
    {"Mono16Bit22k", 1, 22050, 16, "MONO", "16 Bit", "22 kHz"},
    {"Stereo8Bit44k", 2, 44100, 8, "Stereo", "8 Bit", "44 kHz"},
};

INSTANTIATE_TEST_SUITE_P(WavImport, FormatTexts, testing::ValuesIn(kTextCases),
                         testing_support::caseName<TextCase>);

struct RejectionCase {
    std::string name;
    Bytes file;
    ImportError error;
    std::string text;
};

std::vector<RejectionCase> rejectionCases() {
    const std::string rate = "Sample mit ungültiger Frequenz";
    const std::string bits =
        "Es können nur WAV-Dateien mit 8 oder 16 Bit Auflösung importiert werden!";
    const std::string channels =
        "Es können nur MONO- oder 2-Kanal-Stereo-WAV-Dateien importiert werden!";
    const std::string encoding =
        "Es können nur unkomprimierte WAV-Dateien (PCM oder A-law) importiert werden!";
    const std::string notWave = "Die Datei ist keine WAV-Datei!";
    const std::string damaged = "Die WAV-Datei ist unvollständig oder beschädigt!";
    Bytes truncated = wav(1, 1, 8000, 8, Bytes(100, 0x80));
    truncated.resize(30);
    Bytes text;
    appendText(text, "Hallo, dies ist Text und kein Klang.");
    return {
        {"Rate48000", wav(1, 1, 48000, 16, Bytes(8, 0)), ImportError::InvalidRate, rate},
        {"Rate16000", wav(1, 2, 16000, 8, Bytes(8, 0)), ImportError::InvalidRate, rate},
        {"Rate11000", wav(1, 1, 11000, 8, Bytes(8, 0)), ImportError::InvalidRate, rate},
        {"TwentyFourBit", wav(1, 1, 8000, 24, Bytes(9, 0)), ImportError::InvalidBits, bits},
        {"ThirtyTwoBitPcm", wav(1, 1, 44100, 32, Bytes(8, 0)), ImportError::InvalidBits, bits},
        {"FourBit", wav(1, 1, 8000, 4, Bytes(8, 0)), ImportError::InvalidBits, bits},
        {"SixteenBitALaw", wav(6, 1, 8000, 16, Bytes(8, 0)), ImportError::InvalidBits, bits},
        {"ThreeChannels", wav(1, 3, 8000, 8, Bytes(9, 0)), ImportError::InvalidChannels, channels},
        {"SixChannels", wav(1, 6, 44100, 16, Bytes(12, 0)), ImportError::InvalidChannels, channels},
        {"FloatingPoint", wav(3, 1, 44100, 32, Bytes(8, 0)), ImportError::UnsupportedEncoding,
         encoding},
        {"Adpcm", wav(2, 1, 8000, 4, Bytes(8, 0)), ImportError::UnsupportedEncoding, encoding},
        {"RateCheckedBeforeBits", wav(1, 1, 48000, 24, Bytes(8, 0)), ImportError::InvalidRate,
         rate},
        {"BitsCheckedBeforeChannels", wav(1, 4, 8000, 24, Bytes(12, 0)), ImportError::InvalidBits,
         bits},
        {"NotRiff", text, ImportError::NotWave, notWave},
        {"EmptyFile", Bytes{}, ImportError::NotWave, notWave},
        {"TruncatedHeader", truncated, ImportError::Damaged, damaged},
        {"NoDataChunk", riff({chunk("fmt ", formatBody(1, 1, 8000, 8))}), ImportError::Damaged,
         damaged},
        {"NoChannels", wav(1, 0, 8000, 8, Bytes(8, 0)), ImportError::Damaged, damaged},
    };
}

class Rejections : public WavImportTest, public testing::WithParamInterface<RejectionCase> {};

TEST_P(Rejections, GiveTheirGermanTextAndConvertNothing) {
    Bytes pcm;
    EXPECT_EQ(import(GetParam().file, pcm), GetParam().error);
    EXPECT_EQ(pcmconv::importErrorText(GetParam().error, "x"), GetParam().text);
    EXPECT_FALSE(exists(pcmPath())) << "nothing is converted";
    EXPECT_FALSE(exists(intermediatePath()));
}

INSTANTIATE_TEST_SUITE_P(WavImport, Rejections, testing::ValuesIn(rejectionCases()),
                         testing_support::caseName<RejectionCase>);

TEST_F(WavImportTest, MissingWavFileIsShownByItsPath) {
    std::string failedPath;
    EXPECT_EQ(
        pcmconv::importWav(directory.file("none.wav"), pcmPath(), intermediatePath(), failedPath),
        ImportError::CannotOpenWav);
    EXPECT_EQ(pcmconv::importErrorText(ImportError::CannotOpenWav, failedPath),
              directory.file("none.wav"));
    EXPECT_FALSE(exists(pcmPath()));
}

TEST_F(WavImportTest, ImportNeverOverwritesItsOwnSource) {
    const Bytes file = wav(1, 1, 8000, 8, Bytes(8, 0x80));
    writeFile(directory.file("in.wav"), file);
    std::string failedPath;
    EXPECT_EQ(pcmconv::importWav(directory.file("in.wav"), directory.file("in.wav"),
                                 intermediatePath(), failedPath),
              ImportError::CannotCreatePcm);
    EXPECT_EQ(readFile(directory.file("in.wav")), file);

    // Nor does the intermediate file overwrite a source of the same name.
    const Bytes stereo = wav(1, 2, 8000, 8, Bytes(8, 0x80));
    writeFile(intermediatePath(), stereo);
    EXPECT_EQ(pcmconv::importWav(intermediatePath(), pcmPath(), intermediatePath(), failedPath),
              ImportError::CannotCreateIntermediate);
    EXPECT_EQ(failedPath, intermediatePath());
    EXPECT_EQ(readFile(intermediatePath()), stereo) << "a file the import did not write stays";
}

TEST_F(WavImportTest, PcmFileThatCannotBeCreatedIsShownByItsPath) {
    writeFile(directory.file("in.wav"), wav(1, 1, 8000, 8, Bytes(8, 0x80)));
    std::string failedPath;
    EXPECT_EQ(pcmconv::importWav(directory.file("in.wav"), directory.file("no/dir/out.pcm"),
                                 intermediatePath(), failedPath),
              ImportError::CannotCreatePcm);
    EXPECT_EQ(failedPath, directory.file("no/dir/out.pcm"));
    EXPECT_FALSE(exists(intermediatePath()));
}

}  // namespace
