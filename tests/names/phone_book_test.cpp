// The phone book search with its three results, and reloading after a change.
#include "names/phone_book.h"

#include <gtest/gtest.h>

#include "names/telbook_file.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

using names::DoubtfulMatches;
using names::SearchMatch;

struct SearchCase {
    const char* name;
    const char* number;
    DoubtfulMatches doubtful;
    SearchMatch expected;
    const char* expectedName;
};

// Entries: Anna 0301234567, Bert 00891234 (written with the outside-line prefix "0"),
// Cleo 7654321 (local, without area code), Dora 21 (extension).
const SearchCase kSearchCases[] = {
    {"exact", "0301234567", DoubtfulMatches::Accepted, SearchMatch::Found, "Anna"},
    {"exact_with_separators", "030 / 123 45-67", DoubtfulMatches::Refused, SearchMatch::Found,
     "Anna"},
    {"second_telephone", "01719999999", DoubtfulMatches::Refused, SearchMatch::Found, "Anna"},
    {"without_outside_line_prefix", "0891234", DoubtfulMatches::Accepted, SearchMatch::Doubtful,
     "Bert"},
    {"with_outside_line_prefix", "00301234567", DoubtfulMatches::Accepted, SearchMatch::Doubtful,
     "Anna"},
    {"by_last_digits", "0407654321", DoubtfulMatches::Accepted, SearchMatch::Doubtful, "Cleo"},
    {"doubtful_refused", "0407654321", DoubtfulMatches::Refused, SearchMatch::None, ""},
    {"short_numbers_never_by_last_digits", "4421", DoubtfulMatches::Accepted, SearchMatch::None,
     ""},
    {"extension_exact", "21", DoubtfulMatches::Accepted, SearchMatch::Found, "Dora"},
    {"unknown", "0899999", DoubtfulMatches::Accepted, SearchMatch::None, ""},
    {"empty", "", DoubtfulMatches::Accepted, SearchMatch::None, ""},
    {"only_garbage", "abc", DoubtfulMatches::Accepted, SearchMatch::None, ""},
};

class PhoneBookSearchTest : public names_testing::NamesTest,
                            public testing::WithParamInterface<SearchCase> {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        names::TelbookRecord anna = entry("Anna", "0301234567");
        anna.secondTelephone = "0171 9999999";
        writeRecords({anna, entry("Bert", "00891234"), entry("Cleo", "7654321"),
                      user("Dora", "00004", "1234", "21")});
    }
};

TEST_P(PhoneBookSearchTest, FindsWithTheRightCertainty) {
    const names::PhoneBook book(directory.file("telbook.dat"));
    const names::SearchResult result = book.search(GetParam().number, GetParam().doubtful, "0");
    EXPECT_EQ(result.match, GetParam().expected);
    EXPECT_EQ(result.name, GetParam().expectedName);
}

INSTANTIATE_TEST_SUITE_P(PhoneBook, PhoneBookSearchTest, testing::ValuesIn(kSearchCases),
                         testing_support::caseName<SearchCase>);

class PhoneBookTest : public names_testing::NamesTest {};

TEST_F(PhoneBookTest, ExactMatchWinsOverAnEarlierDoubtfulOne) {
    writeRecords({entry("Lokal", "1234567"), entry("Fern", "0301234567")});
    const names::PhoneBook book(directory.file("telbook.dat"));
    EXPECT_EQ(book.search("0301234567", DoubtfulMatches::Accepted, "").name, "Fern");
}

TEST_F(PhoneBookTest, ReloadsOnlyAfterAnotherProgramChangedTheFile) {
    writeRecords({entry("Anna", "111111")});
    names::PhoneBook book(directory.file("telbook.dat"));
    EXPECT_FALSE(book.reloadIfChanged());
    names::TelbookFile file(directory.file("telbook.dat"));
    ASSERT_EQ(file.add(entry("Bert", "222222"), [](const names::TelbookRecord&) { return false; }),
              names::TelbookChange::Done);
    EXPECT_TRUE(book.reloadIfChanged());
    EXPECT_EQ(book.search("222222", DoubtfulMatches::Refused, "").match, SearchMatch::Found);
    EXPECT_FALSE(book.reloadIfChanged());
}

TEST_F(PhoneBookTest, MissingFileIsAnEmptyBookAndItsCreationIsAChange) {
    names::PhoneBook book(directory.file("telbook.dat"));
    EXPECT_EQ(book.search("111111", DoubtfulMatches::Accepted, "").match, SearchMatch::None);
    writeRecords({entry("Anna", "111111")});
    EXPECT_TRUE(book.reloadIfChanged());
    EXPECT_EQ(book.search("111111", DoubtfulMatches::Accepted, "").name, "Anna");
}

}  // namespace
