// Capitals of UTF-8 text.
#include "platform/case_fold.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct UpperCase {
    const char* name;
    const char* text;
    const char* upper;
};

const UpperCase kUpperCases[] = {
    {"ascii", "pc1-büro", "PC1-BÜRO"},
    {"latin1_letters", "äöüéàçøþ", "ÄÖÜÉÀÇØÞ"},
    {"no_latin1_capital", "straße ÿ", "STRAßE ÿ"},
    {"signs_and_capitals_stay", "÷×ÄZ", "÷×ÄZ"},
    {"other_scripts_stay", "ωж€", "ωж€"},
};

class UpperCaseText : public testing::TestWithParam<UpperCase> {};

TEST_P(UpperCaseText, KeepsTheLength) {
    EXPECT_EQ(platform::upperCase(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpperCaseText, testing::ValuesIn(kUpperCases),
                         testing_support::caseName<UpperCase>);

}  // namespace
