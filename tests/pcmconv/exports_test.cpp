// The exported functions of libtvpcm32.so under their exact names, and the library's
// per-process state: base directory and the temporary WAV series.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pcmconv/line_coding.h"
#include "pcmconv/tvpcm32.h"
#include "test_files.h"

namespace {

using namespace testfiles;

// The parameter is the exported symbol name, with its leading underscore.
class ExportName : public testing::TestWithParam<const char*> {};

TEST_P(ExportName, IsExportedExactly) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the linked copy is
    // checked without loading another one; dlclose drops the reference that dlopen took.
    void* library = dlopen("libtvpcm32.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the test is linked against the library";
    EXPECT_NE(dlsym(library, GetParam()), nullptr);
    // C++ callers use the name without the underscore; the binary keeps it.
    EXPECT_EQ(dlsym(library, GetParam() + 1), nullptr);
    dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportName,
                         testing::Values("_Init_PcmDll", "_CopyPcm2Wav", "_CopyWav82Pcm",
                                         "_CopyWav162Pcm", "_Pcm2Wav", "_nextwave", "_aktwave",
                                         "_OWL_ConvertWav"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             // Each case is named after the symbol without its underscore.
                             return std::string(row.param + 1);
                         });

TEST(Exports, InitKeepsACopyOfAtMost259Characters) {
    std::string base = "/opt/telvanta/";
    // The function returns its own stored copy, not the caller's pointer.
    const char* stored = Init_PcmDll(base.c_str());
    EXPECT_STREQ(stored, "/opt/telvanta/");
    EXPECT_NE(stored, base.c_str());
    const std::string longPath(300, 'a');
    stored = Init_PcmDll(longPath.c_str());
    // 300 ASCII characters are cut down to 259.
    EXPECT_EQ(std::strlen(stored), 259U);
    // Characters, not bytes: 300 times "ä" keeps 259 of them whole.
    std::string umlauts;
    for (int n = 0; n < 300; ++n) {
        umlauts += "ä";
    }
    stored = Init_PcmDll(umlauts.c_str());
    EXPECT_EQ(std::string(stored), umlauts.substr(0, 2 * 259));
    // A null path stores the empty string.
    EXPECT_STREQ(Init_PcmDll(nullptr), "");
}

TEST(Exports, CopyPcm2WavDecodesAndReturnsTheCount) {
    unsigned char source[256];
    unsigned char destination[256];
    for (int n = 0; n < 256; ++n) {
        source[n] = static_cast<unsigned char>(n);
    }
    // Every possible code is decoded through decodeToUnsigned8, and the byte count is returned. A
    // zero count and a null destination both return 0.
    EXPECT_EQ(CopyPcm2Wav(destination, source, 256), 256);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(destination[n], pcmconv::decodeToUnsigned8(static_cast<std::uint8_t>(n)));
    }
    EXPECT_EQ(CopyPcm2Wav(destination, source, 0), 0);
    EXPECT_EQ(CopyPcm2Wav(nullptr, source, 5), 0);
}

TEST(Exports, CopyWavToPcmEncodeBothDepths) {
    const unsigned char eight[3] = {0x80, 0x00, 0xFF};
    const short sixteen[4] = {0, 1000, -1000, -32768};
    unsigned char codes[4] = {};
    // Silence gives the same code, 0xAA, at both depths: 0x80 in unsigned 8-bit and 0 in signed
    // 16-bit.
    CopyWav82Pcm(codes, eight, 3);
    EXPECT_EQ(codes[0], 0xAA);
    EXPECT_EQ(codes[1], pcmconv::encodeUnsigned8(0x00));
    EXPECT_EQ(codes[2], pcmconv::encodeUnsigned8(0xFF));
    CopyWav162Pcm(codes, sixteen, 4);
    EXPECT_EQ(codes[0], 0xAA);
    EXPECT_EQ(codes[1], 0x5E);
    EXPECT_EQ(codes[2], 0xDF);
    EXPECT_EQ(codes[3], 0x55);
}

TEST(Exports, Pcm2WavConvertsAndReportsOne) {
    TemporaryDirectory directory;
    // A 9-byte header (PCMa and five digits) is followed by two codes. The WAV comes out as 46
    // bytes: 44 before the two decoded samples, which are 255 and 1.
    writeFile(directory.file("m.pcm"),
              Bytes{'P', 'C', 'M', 'a', '1', '2', '3', '4', '5', 0x54, 0x55});
    EXPECT_EQ(Pcm2Wav(directory.file("m.wav").c_str(), directory.file("m.pcm").c_str()), 1);
    const Bytes wav = readFile(directory.file("m.wav"));
    ASSERT_EQ(wav.size(), 46U);
    EXPECT_EQ(wav[44], 255);
    EXPECT_EQ(wav[45], 1);
}

TEST(Exports, Pcm2WavOfAMissingFileFailsSilently) {
    TemporaryDirectory directory;
    testing::internal::CaptureStderr();
    // A missing source gives 0 and prints nothing, but the WAV file is left behind.
    EXPECT_EQ(Pcm2Wav(directory.file("m.wav").c_str(), directory.file("none.pcm").c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(exists(directory.file("m.wav"))) << "the created WAV file stays, empty";
}

TEST(Exports, Pcm2WavShowsTheWavPathWhenItCannotBeCreated) {
    TemporaryDirectory directory;
    writeFile(directory.file("m.pcm"), Bytes(20, 0xAA));
    const std::string wav = directory.file("missing/dir/m.wav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pcm2Wav(wav.c_str(), directory.file("m.pcm").c_str()), 0);
    // Only a destination that cannot be created is reported, on stderr, together with its path.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: " + wav + "\n");
}

TEST(Exports, Pcm2WavRefusesNullPaths) {
    EXPECT_EQ(Pcm2Wav(nullptr, "x"), 0);
    EXPECT_EQ(Pcm2Wav("x", nullptr), 0);
}

// The whole life of the temporary WAV series in one process, as its counter is
// process-wide: 0001, then 0002 with 0001 deleted, and names that stay taken are skipped.
TEST(Exports, TemporaryWaveSeriesCountsAndDeletes) {
    TemporaryDirectory directory;
    // nextwave places its files under TMPDIR.
    setenv("TMPDIR", directory.path().c_str(), 1);
    // Before the first nextwave call there is no current name.
    EXPECT_STREQ(aktwave(), "");

    const std::string first = nextwave();
    EXPECT_EQ(first, directory.file("TVTM0001.WAV"));
    EXPECT_EQ(std::string(aktwave()), first);
    writeFile(first, Bytes(44, 0));
    // Two more files: one matching the TVTM pattern in lower case, and one not matching it.
    writeFile(directory.file("tvtm0815.wav"), Bytes(1, 0));
    writeFile(directory.file("keep.wav"), Bytes(1, 0));

    // nextwave deletes files matching the pattern in any case, then hands out the next counter
    // value.
    const std::string second = nextwave();
    EXPECT_EQ(second, directory.file("TVTM0002.WAV"));
    EXPECT_FALSE(exists(first)) << "the first file is deleted";
    EXPECT_FALSE(exists(directory.file("tvtm0815.wav"))) << "the pattern ignores case";
    EXPECT_TRUE(exists(directory.file("keep.wav")));

    // A name that cannot be deleted (a directory) is skipped.
    ASSERT_EQ(mkdir(directory.file("TVTM0003.WAV").c_str(), 0700), 0);
    EXPECT_EQ(std::string(nextwave()), directory.file("TVTM0004.WAV"));
    EXPECT_EQ(std::string(aktwave()), directory.file("TVTM0004.WAV"));
    // The directory and the environment are tidied up, since later tests run in the same process.
    rmdir(directory.file("TVTM0003.WAV").c_str());
    unsetenv("TMPDIR");
}

TEST(Exports, ConvertWavWithoutADisplayConvertsWithoutTheDialog) {
    TemporaryDirectory directory;
    // This sets the base directory for the conversion. With nullptr as the last argument, the
    // conversion runs without showing the dialog.
    Init_PcmDll(directory.path().c_str());
    writeFile(directory.file("in.wav"), wav(1, 1, 8000, 8, Bytes{0x80, 0x80, 0xFF}));
    OWL_ConvertWav(directory.file("out.pcm").c_str(), directory.file("in.wav").c_str(), nullptr);
    // 0x80 samples become 0xAA, just as CopyWav82Pcm codes them.
    EXPECT_EQ(readFile(directory.file("out.pcm")),
              (Bytes{0xAA, 0xAA, pcmconv::encodeUnsigned8(0xFF)}));
    EXPECT_FALSE(exists(directory.file("~wavconv.wav"))) << "the intermediate file is deleted";
}

TEST(Exports, ConvertWavWithoutADisplayReportsARejection) {
    TemporaryDirectory directory;
    Init_PcmDll(directory.path().c_str());
    writeFile(directory.file("in.wav"), wav(1, 1, 48000, 16, Bytes(8, 0)));
    testing::internal::CaptureStderr();
    OWL_ConvertWav(directory.file("out.pcm").c_str(), directory.file("in.wav").c_str(), nullptr);
    // The rejection text goes to stderr after "Fehler: ", and no output file is created.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fehler: Sample mit ungültiger Frequenz\n");
    EXPECT_FALSE(exists(directory.file("out.pcm")));
}

}  // namespace
