// Reading phone.log lines: the date test, the fields, the called number without its
// controller, and the service texts.
#include "calllist/core/phone_log_line.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct LineCase {
    const char* name;
    const char* line;
    bool call;
    const char* called;
    const char* caller;
    const char* cip;
};

const LineCase kLineCases[] = {
    {"incoming_call", "12.05.2026,09:15:00,4711,0301234567,1", true, "4711", "0301234567", "1"},
    {"without_caller", "12.05.2026,09:15:00,4711,,16", true, "4711", "", "16"},
    {"second_controller", "12.05.2026,09:15:00,2-4711,0301234567,17", true, "2-4711", "0301234567",
     "17"},
    {"eighteen_characters", "12.05.2026,09:15:0", false, "", "", ""},
    {"no_point_in_date", "12-05.2026,09:15:00,4711,0301234567,1", false, "", "", ""},
    {"no_comma_after_date", "12.05.2026;09:15:00,4711,0301234567,1", false, "", "", ""},
    {"too_few_fields", "12.05.2026,09:15:00,4711,0301234567", false, "", "", ""},
    {"empty", "", false, "", "", ""},
};

class PhoneLogLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(PhoneLogLineTest, ReadsTheFields) {
    const std::optional<calllist::PhoneLogLine> line = calllist::parsePhoneLogLine(GetParam().line);
    ASSERT_EQ(line.has_value(), GetParam().call);
    if (line) {
        EXPECT_EQ(line->date, "12.05.2026");
        EXPECT_EQ(line->time, "09:15:00");
        EXPECT_EQ(line->called, GetParam().called);
        EXPECT_EQ(line->caller, GetParam().caller);
        EXPECT_EQ(line->cip, GetParam().cip);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PhoneLogLineTest, testing::ValuesIn(kLineCases),
                         testing_support::caseName<LineCase>);

TEST(CalledNumber, LosesOnlyAControllerNumber) {
    EXPECT_EQ(calllist::calledNumber("2-4711"), "4711");
    EXPECT_EQ(calllist::calledNumber("4711"), "4711");
    EXPECT_EQ(calllist::calledNumber("-4711"), "-4711");
    EXPECT_EQ(calllist::calledNumber("A-4711"), "A-4711");
}

struct ServiceCase {
    const char* cip;
    const char* text;
};

class ServiceTextTest : public testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceTextTest, NamesTheService) {
    EXPECT_EQ(calllist::serviceText(GetParam().cip), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServiceTextTest,
    testing::Values(ServiceCase{"1", "  1 = Sprache"}, ServiceCase{"2", "  2 = Daten"},
                    ServiceCase{"3", "  3 = Daten"}, ServiceCase{"4", "  4 = Sprache 3,1kHz"},
                    ServiceCase{"5", "  5 = Sprache 7 kHz"}, ServiceCase{"6", "  6 = Video"},
                    ServiceCase{"7", "  7 = Packet Mode"},
                    ServiceCase{"8", "  8 = 56 kBit/s Rate Adaption"},
                    ServiceCase{"9", "  9 = unrestricted digital information"},
                    ServiceCase{"16", "16 = Sprache (digital)"}, ServiceCase{"17", "17 = Fax G2/3"},
                    ServiceCase{"18", "18 = Fax G4-I"}, ServiceCase{"19", "19 = Fax G4-II/III"},
                    ServiceCase{"20", "20 = Telex"}, ServiceCase{"21", "21 = Telex"},
                    ServiceCase{"22", "22 = Videotex"}, ServiceCase{"23", "23 = Telex"},
                    ServiceCase{"24", "24 = X.400 Message handling"},
                    ServiceCase{"25", "25 = X.200"}, ServiceCase{"26", "26 = Sprache 7KHz"},
                    ServiceCase{"27", "27 = Video-Telefon L1"},
                    ServiceCase{"28", "28 = Video-Telefon L2"},
                    // Values outside the table show the field as it stands.
                    ServiceCase{"99", "99"}, ServiceCase{"10", "10"}, ServiceCase{"0", "0"},
                    ServiceCase{"4x", "4x"}, ServiceCase{"", ""}));

}  // namespace
