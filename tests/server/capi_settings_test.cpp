// Positional decoding of the CAPI registration parameters.
#include "server/capi/capi_settings.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using server::CapiSettings;

struct SettingsCase {
    const char* name;
    const char* value;
    CapiSettings expected;
    int outgoingCip;
    const char* problemMentions;  // nullptr: no problem expected
};

const SettingsCase kCases[] = {
    {"defaults", "7,1,1,0,2048,2", {7, 1, 1, 0, 2048, 2}, 1, nullptr},
    {"cip_zero", "7,1,1,0,2048,0", {7, 1, 1, 0, 2048, 0}, 0, nullptr},
    {"small_blocks", "6,1,1,0,1024,2", {6, 1, 1, 0, 1024, 2}, 1, nullptr},
    {"other_protocols", "3,0,2,1,512,4", {3, 0, 2, 1, 512, 4}, 2, nullptr},
    {"mask_lowest_bit", "7,1,1,0,2048,3", {7, 1, 1, 0, 2048, 3}, 0, nullptr},
    {"blocks_above_seven", "8,1,1,0,2048,2", {7, 1, 1, 0, 2048, 2}, 1, "Blockanzahl"},
    {"blocks_zero", "0,1,1,0,2048,2", {7, 1, 1, 0, 2048, 2}, 1, "Blockanzahl"},
    {"two_digit_protocol", "7,10,1,0,2048,2", {7, 1, 1, 0, 2048, 2}, 1, "B1-Protokoll"},
    {"length_not_a_number", "7,1,1,0,abc,2", {7, 1, 1, 0, 2048, 2}, 1, "Blockgröße"},
    {"length_zero", "7,1,1,0,0,2", {7, 1, 1, 0, 2048, 2}, 1, "Blockgröße"},
    // The receive path, the tones and listen-in hold 2048 samples: a larger block would
    // be cut, so such a value is refused.
    {"length_largest", "7,1,1,0,2048,2", {7, 1, 1, 0, 2048, 2}, 1, nullptr},
    {"length_above_2048", "7,1,1,0,2049,2", {7, 1, 1, 0, 2048, 2}, 1, "Blockgröße"},
    {"length_4096", "4,1,1,0,4096,2", {4, 1, 1, 0, 2048, 2}, 1, "Blockgröße"},
    {"no_mask", "7,1,1,0,2048", {7, 1, 1, 0, 2048, 2}, 1, "CIP-Maske"},
    {"empty", "", {7, 1, 1, 0, 2048, 2}, 1, "Blockanzahl"},
    // Read by position, the blanks push B1 and B2 off their places; character 7 still
    // holds a digit and a comma, so B3 takes it.
    {"blanks_shift_fields", "7, 1, 1, 0, 2048, 2", {7, 1, 1, 1, 2048, 2}, 1, "B2-Protokoll"},
};

class DecodeCapiSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(DecodeCapiSettings, ReadsByPositionWithDefaults) {
    const SettingsCase& c = GetParam();
    const server::DecodedCapiSettings decoded = server::decodeCapiSettings(c.value);
    EXPECT_EQ(decoded.settings, c.expected);
    EXPECT_EQ(decoded.settings.outgoingCip(), c.outgoingCip);
    if (c.problemMentions == nullptr) {
        EXPECT_EQ(decoded.problem, "");
    } else {
        EXPECT_NE(decoded.problem.find(c.problemMentions), std::string::npos) << decoded.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeCapiSettings, testing::ValuesIn(kCases),
                         testing_support::caseName<SettingsCase>);

}  // namespace
