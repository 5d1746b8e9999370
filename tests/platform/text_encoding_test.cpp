// Character sets: UTF-8 with the Windows-1252 fallback, and code page 850 checked against iconv.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

// What glibc's iconv makes of the bytes; the reference for the code page tables.
std::string iconvConvert(const char* to, const char* from, std::string input) {
    // The output is sized at four bytes per input byte plus four, room for any single-byte
    // character as UTF-8. The resize keeps only the bytes iconv wrote. A conversion error is
    // recorded through EXPECT, but the partial output is still returned.
    iconv_t converter = iconv_open(to, from);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << from << " -> " << to;
    output.resize(output.size() - outLeft);
    return output;
}

// The loop starts at 0x20 and skips 0x7F, so control codes are not compared. Each remaining byte
// must decode to iconv's UTF-8 and then encode back to the same single byte.
TEST(Cp850, EveryByteMatchesIconvBothWays) {
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte == 0x7F) {
            continue;
        }
        const std::string cp850(1, static_cast<char>(byte));
        const std::string utf8 = iconvConvert("UTF-8", "CP850", cp850);
        EXPECT_EQ(platform::cp850ToUtf8(cp850), utf8) << "byte " << byte;
        EXPECT_EQ(platform::utf8ToCp850(utf8), cp850) << "byte " << byte;
    }
}

TEST(Cp850, MissingCharacterBecomesQuestionMark) {
    // The euro sign has no character in code page 850, so it becomes '?'. The final e is written
    // as \x65 so that it is not swallowed into the preceding \xE1 escape, which would otherwise
    // read further hex digits.
    EXPECT_EQ(platform::utf8ToCp850("Preis 5 €"), "Preis 5 ?");
    EXPECT_EQ(platform::utf8ToCp850("Grüße"), "Gr\x81\xE1\x65");
}

// The five bytes skipped below are unassigned, and iconv refuses them. The unassigned_byte case
// covers them instead.
TEST(Windows1252, EveryAssignedHighByteMatchesIconv) {
    for (int byte = 0x80; byte < 0x100; ++byte) {
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
            continue;  // unassigned in Windows-1252; iconv refuses them
        }
        const std::string legacy(1, static_cast<char>(byte));
        EXPECT_EQ(platform::decodeText("a" + legacy),
                  "a" + iconvConvert("UTF-8", "WINDOWS-1252", legacy))
            << "byte " << byte;
    }
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

// Valid UTF-8 sequences are kept and every other byte is read as Windows-1252 on its own. In
// mixed_line the lone \xE4 and the valid ä both end up as ä. A cut-off \xC3 becomes Ã. The
// overlong \xC0\xAF and the surrogate \xED\xA0\x80 are rejected byte by byte, so \xA0 becomes a
// no-break space (C2 A0) and \x80 becomes €. The unassigned \x81 maps to U+0081.
const DecodeCase kDecodeCases[] = {
    {"ascii", "Telvanta", "Telvanta"},
    {"valid_utf8_kept", "Grüße €", "Grüße €"},
    {"legacy_latin1", "Gr\xFC\xDF\x65", "Grüße"},
    {"legacy_euro", "5 \x80", "5 €"},
    {"mixed_line", "alt \xE4 neu ä", "alt ä neu ä"},
    {"truncated_sequence", "ab\xC3", "abÃ"},
    {"overlong_encoding", "\xC0\xAF", "À¯"},
    {"surrogate_encoding", "\xED\xA0\x80", "í\xC2\xA0€"},
    {"unassigned_byte", "\x81", "\xC2\x81"},
};

class DecodeText : public testing::TestWithParam<DecodeCase> {};

// Whatever the input, the result must also pass isValidUtf8.
TEST_P(DecodeText, GivesValidUtf8) {
    const std::string text = platform::decodeText(GetParam().bytes);
    EXPECT_EQ(text, GetParam().expected);
    EXPECT_TRUE(platform::isValidUtf8(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeText, testing::ValuesIn(kDecodeCases),
                         testing_support::caseName<DecodeCase>);

// "Grüße" is seven bytes but five characters. Cutting after three characters gives "Grü", four
// bytes, and a count larger than the text returns it whole.
TEST(Characters, CountAndCutNeverSplitACharacter) {
    EXPECT_EQ(platform::characterCount("Grüße"), 5u);
    EXPECT_EQ(platform::firstCharacters("Grüße", 3), "Grü");
    EXPECT_EQ(platform::firstCharacters("Grüße", 0), "");
    EXPECT_EQ(platform::firstCharacters("ab", 5), "ab");
}

}  // namespace
