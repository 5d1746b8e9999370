#include "server/dialogue/double_entry.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using server::DoubleEntryOutcome;

struct EntryCase {
    const char* name;
    const char* keys;
    DoubleEntryOutcome last;
    const char* digits;
    const char* confirmEntry;
};

const EntryCase kCases[] = {
    {"digits_are_collected", "0301", DoubleEntryOutcome::Typing, "0301", ""},
    {"first_entry_waits_for_the_second", "0301#", DoubleEntryOutcome::AskAgain, "", "0301"},
    {"star_ends_an_entry_as_well", "0301*", DoubleEntryOutcome::AskAgain, "", "0301"},
    {"nothing_typed", "#", DoubleEntryOutcome::BothEmpty, "", ""},
    {"both_agree", "0301#0301#", DoubleEntryOutcome::Match, "0301", "0301"},
    {"second_differs", "0301#0302#", DoubleEntryOutcome::Mismatch, "0302", "0301"},
    {"empty_second_entry_differs", "0301##", DoubleEntryOutcome::Mismatch, "", "0301"},
};

class TypeTwice : public testing::TestWithParam<EntryCase> {};

TEST_P(TypeTwice, LeadsToItsOutcome) {
    server::ChannelRecord record;
    DoubleEntryOutcome outcome = DoubleEntryOutcome::Typing;
    for (const char* key = GetParam().keys; *key != '\0'; ++key) {
        outcome = server::typeTwice(record, *key);
    }
    EXPECT_EQ(outcome, GetParam().last);
    EXPECT_EQ(record.digits, GetParam().digits);
    EXPECT_EQ(record.confirmEntry, GetParam().confirmEntry);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypeTwice, testing::ValuesIn(kCases),
                         testing_support::caseName<EntryCase>);

}  // namespace

namespace {

TEST(NumberEntryKey, KeypadDigitsAndTheEndKeysOnly) {
    for (const char key : std::string_view("0123456789#*")) {
        EXPECT_TRUE(server::isNumberEntryKey(key)) << key;
    }
    for (const char key : std::string_view("ABCD")) {
        EXPECT_FALSE(server::isNumberEntryKey(key)) << key;
    }
}

}  // namespace
