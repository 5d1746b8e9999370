// Party number structures: building, copying received ones, and the texts users see.
#include "server/capi/party_number.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using server::PartyNumber;

// Marks what went through the number filter.
std::string markFiltered(std::string_view number) {
    // The brackets show in the expected text which numbers went through the filter. A dialled
    // number given to calledNumberText comes back without them.
    return "[" + std::string(number) + "]";
}

Bytes structureOf(std::initializer_list<std::uint8_t> octets, std::string_view digits) {
    // The first byte is the length of everything after it. For example, {0x00, 0x80} with "123456"
    // gives {8, 0x00, 0x80, '1', ... '6'}.
    Bytes bytes(octets);
    bytes.insert(bytes.begin(), static_cast<std::uint8_t>(octets.size() + digits.size()));
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    return bytes;
}

TEST(BuildPartyNumber, CalledAndCallingStructures) {
    EXPECT_EQ(server::buildCalledNumber("0301234567"), structureOf({0x80}, "0301234567"));
    EXPECT_EQ(server::buildCallingNumber("123456", server::Presentation::Allowed),
              structureOf({0x00, 0x80}, "123456"));
    EXPECT_EQ(server::buildCallingNumber("123456", server::Presentation::Restricted),
              structureOf({0x00, 0xA0}, "123456"));
    // An empty number gives no structure at all, not one of length zero.
    EXPECT_TRUE(server::buildCalledNumber("").empty());
    EXPECT_TRUE(server::buildCallingNumber("", server::Presentation::Allowed).empty());
}

struct CallerCase {
    const char* name;
    Bytes structure;
    const char* expected;
};

// By the expected texts, first octets 0x11 and 0x91, which differ only in the top bit, both add
// "00". 0x21 adds "0", while 0x01 and 0x12 add nothing. A structure without digits, or with no
// data, gives an empty text with no call to the filter.
const CallerCase kCallerCases[] = {
    {"international", structureOf({0x11, 0x80}, "49301234567"), "[0049301234567]"},
    {"international_top_bit", structureOf({0x91, 0x80}, "49301234567"), "[0049301234567]"},
    {"national", structureOf({0x21, 0x80}, "301234567"), "[0301234567]"},
    {"unknown_type", structureOf({0x01, 0x80}, "1234567"), "[1234567]"},
    {"other_plan", structureOf({0x12, 0x80}, "1234567"), "[1234567]"},
    {"no_digits", structureOf({0x21, 0x80}, ""), ""},
    {"one_octet_only", structureOf({0x21}, ""), ""},
    {"empty_structure", Bytes{0}, ""},
    {"no_structure", Bytes{}, ""},
};

class CallerNumberText : public testing::TestWithParam<CallerCase> {};

TEST_P(CallerNumberText, PrefixByTypeThenFilter) {
    const PartyNumber number = PartyNumber::fromBytes(GetParam().structure);
    EXPECT_EQ(server::callerNumberText(number, markFiltered), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CallerNumberText, testing::ValuesIn(kCallerCases),
                         testing_support::caseName<CallerCase>);

TEST(CalledNumberText, DialledNumberFirstThenDigitsFromSecondByte) {
    // The digits start after the one octet 0x81. A non-empty dialled number wins and bypasses the
    // filter, while a structure holding only that octet gives an empty text.
    const PartyNumber called = PartyNumber::fromBytes(structureOf({0x81}, "123456"));
    EXPECT_EQ(server::calledNumberText("", called, markFiltered), "[123456]");
    EXPECT_EQ(server::calledNumberText("0301234567", called, markFiltered), "0301234567");
    EXPECT_EQ(server::calledNumberText("", PartyNumber(), markFiltered), "");
    EXPECT_EQ(server::calledNumberText("", PartyNumber::fromBytes(Bytes{1, 0x81}), markFiltered),
              "");
}

TEST(PartyNumberCopy, LengthBeyondTheMessageIsCut) {
    // The length says 20 but only four bytes follow, so the content is cut to those four. The text
    // is "0" for 0x21 plus "12", then filtered: "[012]".
    const Bytes truncated{20, 0x21, 0x80, '1', '2'};
    const PartyNumber number = PartyNumber::fromBytes(truncated);
    EXPECT_EQ(number.content().size(), 4u);
    EXPECT_EQ(server::callerNumberText(number, markFiltered), "[012]");
}

TEST(PartyNumberCopy, EscapedLengthIsRead) {
    // After 0xFF, the next two bytes give the length, here 3, covering 0x21, 0x80 and '7'. An
    // escape without its two bytes gives an empty number, as does a null pointer.
    Bytes escaped{0xFF, 3, 0, 0x21, 0x80, '7'};
    EXPECT_EQ(server::callerNumberText(PartyNumber::fromBytes(escaped), markFiltered), "[07]");
    EXPECT_TRUE(PartyNumber::fromStructure(nullptr, 10).empty());
    EXPECT_TRUE(PartyNumber::fromBytes(Bytes{0xFF, 3}).empty());
}

}  // namespace
