// The ShowMSN filter: prefixes in capitals, the entry and list limits.
#include "common/settings/show_msn_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

struct Case {
    const char* name;
    std::string list;
    std::string number;
    bool accepted;
};

// An entry of 29 digits followed by "X": only the 29 digits take part in the comparison.
const std::string kLongEntry = std::string(29, '7') + "X";
// A list whose only entry lies beyond the 929 characters the filter reads.
const std::string kEntryBeyondTheLimit = std::string(929, ';') + "55";

const Case kCases[] = {
    {"EmptyListAcceptsAll", "", "789", true},
    {"PrefixOfFirstEntry", "123;456", "1234", true},
    {"PrefixOfSecondEntry", "123;456", "4567", true},
    {"NoEntryMatches", "123;456", "789", false},
    {"EntryLongerThanNumber", "12345", "123", false},
    {"EmptyEntriesMatchNothing", ";;", "123", false},
    {"LettersInCapitals", "sip", "SIP:47", true},
    {"NumberInCapitals", "SIP", "sip:47", true},
    {"EntryCutTo29Characters", kLongEntry, std::string(29, '7') + "1", true},
    {"OnlyTheFirst929CharactersCount", kEntryBeyondTheLimit, "55", false},
    {"EntryJustInsideTheLimit", std::string(927, ';') + "55", "55", true},
};

class ShowMsnFilterTest : public testing::TestWithParam<Case> {};

TEST_P(ShowMsnFilterTest, Accepts) {
    const Case& row = GetParam();
    EXPECT_EQ(settings::showMsnAccepts(row.list, row.number), row.accepted);
}

INSTANTIATE_TEST_SUITE_P(Lists, ShowMsnFilterTest, testing::ValuesIn(kCases),
                         testing_support::caseName<Case>);

}  // namespace
