// The number filter and the test for dialable numbers.
#include "names/number_filter.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct FilterCase {
    const char* name;
    const char* input;
    const char* expected;
};

const FilterCase kFilterCases[] = {
    {"separators_removed", "(030) 123/45-67", "0301234567"},
    {"leading_plus_kept", "+49 30 1234", "+49301234"},
    {"plus_after_separator_is_leading", " (+49) 30", "+4930"},
    {"inner_plus_dropped", "0049+30", "004930"},
    {"star_and_hash_kept", "*31#0815", "*31#0815"},
    {"letters_and_quotes_dropped", "0171\"; rm -rf /\"x", "0171"},
    {"control_characters_dropped", "12\n34\t5", "12345"},
    {"empty", "", ""},
};

class NumberFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(NumberFilterTest, KeepsOnlyNumberCharacters) {
    EXPECT_EQ(names::filterNumber(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberFilterTest, testing::ValuesIn(kFilterCases),
                         testing_support::caseName<FilterCase>);

struct ValidityCase {
    const char* name;
    const char* input;
    bool valid;
};

const ValidityCase kValidityCases[] = {
    {"plain", "0301234567", true}, {"with_separators", "(030) 12-34", true},
    {"extension", "21", true},     {"service_code", "*21#", true},
    {"empty", "", false},          {"only_separators", "()-/", false},
    {"only_stars", "**", false},   {"letters", "0800-FLOWERS", false},
    {"plus", "+4930123", false},   {"too_long", "1234567890123456789012345678901", false},
};

class NumberValidityTest : public testing::TestWithParam<ValidityCase> {};

TEST_P(NumberValidityTest, AcceptsOnlyDialableNumbers) {
    EXPECT_EQ(names::isValidNumber(GetParam().input), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberValidityTest, testing::ValuesIn(kValidityCases),
                         testing_support::caseName<ValidityCase>);

}  // namespace
