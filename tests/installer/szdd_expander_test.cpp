// The SZDD expander against files made by mscompress (Debian's compress.exe work-alike) and
// against hand-made files that use what mscompress never writes.
#include "installer/szdd/szdd_expander.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/installer/szdd_header.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using installer_testing::szddHeader;
using testing_support::TemporaryDirectory;

struct ReferenceCase {
    const char* name;
    std::string content;
};

std::string randomBytes(std::size_t count) {
    std::mt19937 generator(26);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

std::string repeatedText(std::size_t count) {
    std::string text;
    while (text.size() < count) {
        text += "Telvanta Sprachserver " + std::to_string(text.size() % 97) + "\r\n";
    }
    return text.substr(0, count);
}

// mscompress 0.4 writes zero bytes in place of the data of files of one to three bytes, so
// short files are covered by the hand-made files below instead.
const ReferenceCase kReferenceCases[] = {
    {"Empty", ""},
    {"Spaces", std::string(5000, ' ')},
    {"RepeatedTextAcrossTheRing", repeatedText(20000)},
    {"RandomBytes", randomBytes(9000)},
    {"Mixed", repeatedText(3000) + randomBytes(3000) + repeatedText(3000)},
};

class SzddReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(SzddReference, ExpandsWhatMscompressMadeByteForByte) {
    if (std::system("command -v mscompress >/dev/null") != 0) {
        GTEST_FAIL() << "mscompress is missing (scripts/setup.sh installs it)";
    }
    const TemporaryDirectory directory;
    directory.write("sample.bin", GetParam().content);
    ASSERT_EQ(std::system(("mscompress " + directory.file("sample.bin")).c_str()), 0);
    const std::string compressed = directory.read("sample.bin_");
    ASSERT_EQ(compressed.substr(0, 4), "SZDD");

    const auto expanded = szdd::expand(compressed);
    ASSERT_TRUE(expanded.has_value());
    EXPECT_EQ(*expanded, GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(Files, SzddReference, testing::ValuesIn(kReferenceCases),
                         testing_support::caseName<ReferenceCase>);

TEST(SzddExpander, BackReferencesReachTheSpacesTheRingStartsWith) {
    // Control 0b10: a reference to 3 bytes at 4077 (spaces before the write position), then
    // the literal 'X'.
    const std::string file = szddHeader('T', 4) + std::string("\x02\xED\xF0X", 4);
    EXPECT_EQ(szdd::expand(file), std::optional<std::string>("   X"));
}

TEST(SzddExpander, ReferenceOverlappingItsOwnOutputRepeatsIt) {
    // "ab" as literals at 4080 and 4081, then 18 bytes from 4080: "ab" nine more times.
    const std::string file = szddHeader(0, 20) + std::string(
                                                     "\x03"
                                                     "ab\xF0\xFF",
                                                     5);
    EXPECT_EQ(szdd::expand(file), std::optional<std::string>("abababababababababab"));
}

TEST(SzddExpander, NameTakesTheStoredLastCharacter) {
    szdd::Header stored;
    ASSERT_EQ(szdd::readHeader(szddHeader('E', 0), stored), szdd::HeaderResult::Compressed);
    EXPECT_EQ(szdd::expandedName("TV_LOG.EX_", stored), "TV_LOG.EXE");
    EXPECT_EQ(szdd::expandedName("plain.txt", stored), "plain.txt");
    const szdd::Header none;
    EXPECT_EQ(szdd::expandedName("data.bi_", none), "data.bi_");
}

struct CorruptCase {
    const char* name;
    std::string file;
};

const CorruptCase kCorruptCases[] = {
    {"HeaderCutShort", szddHeader('T', 4).substr(0, 12)},
    {"UnknownMethod", std::string("SZDD\x88\xF0\x27\x33"
                                  "B",
                                  9) +
                          std::string(5, '\0')},
    {"DataEndsEarly", szddHeader(0, 10) + std::string("\xFF"
                                                      "abc",
                                                      4)},
    {"ReferenceCutInHalf", szddHeader(0, 10) + std::string("\x00\xED", 2)},
    {"DataLongerThanStated", szddHeader(0, 2) + std::string("\x00\xED\xF0", 3)},
};

class SzddCorrupt : public testing::TestWithParam<CorruptCase> {};

TEST_P(SzddCorrupt, GivesNothing) {
    EXPECT_FALSE(szdd::expand(GetParam().file).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, SzddCorrupt, testing::ValuesIn(kCorruptCases),
                         testing_support::caseName<CorruptCase>);

TEST(SzddExpander, FileWithoutSignatureIsNotCompressed) {
    szdd::Header header;
    EXPECT_EQ(szdd::readHeader("plain text", header), szdd::HeaderResult::NotCompressed);
    EXPECT_FALSE(szdd::expand("plain text").has_value());
}

}  // namespace
