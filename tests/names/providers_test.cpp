// Providers, least-cost routing, outside-line prefix and SMS services.
#include "names/providers.h"

#include <gtest/gtest.h>

#include "names/names_library.h"
#include "names/sms_services.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

// Weekdays are night before 8, day from 8 to 18 and night from 18 on, and the whole weekend is
// night. The day table routes 089 through 01019 and every other 0 number through 01013. The night
// table routes everything through 01070, and local calls, including area code 030, go through
// 01088.
const std::string kLcrIni =
    "[Werktage]\r\n00:00-08:00 Uhr=Nacht\r\n08:00-18:00 Uhr=Tag\r\n18:00-24:00 Uhr=Nacht\r\n"
    "[Wochenende]\r\n00:00-24:00 Uhr=Nacht\r\n"
    "[LCRTAB Tag]\r\n0=01013\r\n089=01019\r\n"
    "[LCRTAB Nacht]\r\n0=01070\r\n"
    "[Ortsgespraeche]\r\nProvider=01088\r\n030=Berlin\r\n";

// One routing case: the clock time handed to the lookup, the outside-line prefix written to the
// settings, the dialled number and the number expected back.
struct LcrCase {
    const char* name;
    platform::LocalTime now;
    const char* outsideLine;
    const char* number;
    const char* expected;
};

// Fields run year, month, day, weekday, hour, minute, second and a last field left at 0. Only
// weekday and hour choose the period here: weekday 1 at hour 12 is day time, and at hour 20 it is
// night.
const platform::LocalTime kMondayNoon{2026, 1, 5, 1, 12, 0, 0, 0};
const platform::LocalTime kMondayNight{2026, 1, 5, 1, 20, 0, 0, 0};
const platform::LocalTime kMondayEight{2026, 1, 5, 1, 8, 0, 0, 0};
const platform::LocalTime kSaturdayNoon{2026, 1, 10, 6, 12, 0, 0, 0};
// Weekday 5 at noon would be day time, but 25.12 is listed in feiertag.ini, so it is routed like
// the weekend, through 01070.
const platform::LocalTime kHolidayNoon{2026, 12, 25, 5, 12, 0, 0, 0};

// Trace: "089 1234" at noon loses its blank, 089 is the longest matching prefix, so 01019 goes in
// front. With outside line "0", "00891234" is routed as 0891234, gets 01019, and the 0 stays at
// the very front. "21" comes back as it is.
const LcrCase kLcrCases[] = {
    {"day_longest_area_code", kMondayNoon, "", "089 1234", "010190891234"},
    {"day_other_area_code", kMondayNoon, "", "0401234", "010130401234"},
    {"period_start_belongs_to_it", kMondayEight, "", "0401234", "010130401234"},
    {"night", kMondayNight, "", "0401234", "010700401234"},
    {"weekend", kSaturdayNoon, "", "0891234", "010700891234"},
    {"holiday", kHolidayNoon, "", "0891234", "010700891234"},
    {"local_without_area_code", kMondayNoon, "", "1234567", "010881234567"},
    {"local_area_code", kMondayNoon, "", "0301234", "010880301234"},
    {"outside_line_stays_in_front", kMondayNoon, "0", "00891234", "0010190891234"},
    {"internal_number_unchanged", kMondayNoon, "0", "21", "21"},
};

// Each case gets a fresh directory with the routing tables, a holiday list, LCR switched on and
// its own outside-line prefix.
class LcrTest : public names_testing::NamesTest, public testing::WithParamInterface<LcrCase> {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        directory.write("LCR.INI", kLcrIni);
        directory.write("feiertag.ini", "[feste Feiertage]\r\n25.12=Weihnachten\r\n");
        // LCR is switched on only in this fixture; ProvidersTest leaves the key unset, and its
        // LcrOff test relies on that.
        ASSERT_TRUE(settingsFile().writeString("Common", "LCR", "1"));
        ASSERT_TRUE(settingsFile().writeString("Names", "Amtskennziffer", GetParam().outsideLine));
    }
};

TEST_P(LcrTest, PutsTheChosenProviderInFront) {
    // The time is passed in rather than read from the clock, so each period and its first minute
    // can be hit exactly.
    EXPECT_EQ(names::insertProviderNumber(GetParam().number, directory.path(), GetParam().now),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Providers, LcrTest, testing::ValuesIn(kLcrCases),
                         testing_support::caseName<LcrCase>);

// Provider names come from provider.ini in file order; LCR.INI is present, but LCR stays off.
class ProvidersTest : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        directory.write("provider.ini", "[Provider]\r\n01013=Tele2\r\n01019=Mobilcom\r\n");
        directory.write("LCR.INI", kLcrIni);
    }
};

TEST_F(ProvidersTest, LcrOffLeavesTheNumberFiltered) {
    // With LCR off, the number only loses its blank. The C entry point rewrites the caller's
    // buffer in place and returns 1.
    EXPECT_EQ(names::insertProviderNumber("089 1234", directory.path(), kMondayNoon), "0891234");
    char number[20] = "089 1234";
    ASSERT_EQ(InsertProvidernummer(number, sizeof number, nullptr, "", 1), 1);
    EXPECT_STREQ(number, "0891234");
}

TEST_F(ProvidersTest, NamesAndNumbersBothWays) {
    // With true, the list starts with <Standard>, ahead of the names in file order.
    EXPECT_EQ(names::providerNames(directory.path(), true),
              (std::vector<std::string>{"<Standard>", "Tele2", "Mobilcom"}));
    EXPECT_EQ(names::providerNameByNumber("01019", directory.path()), "Mobilcom");
    // An empty number maps to <Standard> and an unknown one is handed back unchanged. The lookup
    // by name ignores case and maps <Standard> back to the empty number.
    EXPECT_EQ(names::providerNameByNumber("", directory.path()), "<Standard>");
    EXPECT_EQ(names::providerNameByNumber("01099", directory.path()), "01099");
    EXPECT_EQ(names::providerNumberByName("tele2", directory.path()), "01013");
    EXPECT_EQ(names::providerNumberByName("<Standard>", directory.path()), "");
}

TEST_F(ProvidersTest, ComboListIsNulSeparatedAndStopsBeforeOverflow) {
    char list[32];
    // The entries are packed as "<Standard>\0Tele2\0Mobilcom\0", that is 11 + 6 + 9 = 26 bytes,
    // and the return value counts them.
    EXPECT_EQ(FillProviderCombobox(list, sizeof list, directory.path().c_str(), 1), 3);
    EXPECT_EQ(std::string(list, 26), std::string("<Standard>\0Tele2\0Mobilcom\0\0", 26));
    // With 18 bytes, Mobilcom would need bytes 17 to 25. So the list stops after Tele2 at 17
    // bytes, byte 17 holds the closing NUL, and the count drops to 2.
    EXPECT_EQ(FillProviderCombobox(list, 18, directory.path().c_str(), 1), 2);
    EXPECT_EQ(std::string(list, 18), std::string("<Standard>\0Tele2\0\0", 18));
}

TEST_F(ProvidersTest, SmsServiceByLongestPrefix) {
    // The 0172 line is malformed, so 0172 numbers fall back to the 017 line. 0171 beats 017 as the
    // longer prefix.
    directory.write("smsc.ini",
                    "[Dienste]\r\n017=0170000,Allgemein,UCP\r\n0171=01712521002,D1,TAP\r\n"
                    "0172=broken\r\n");
    // Blanks and the slash are filtered out before matching.
    const auto d1 = names::smsService("0171 / 5551234");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->network, "D1");
    EXPECT_EQ(d1->centreNumber, "01712521002");
    EXPECT_EQ(names::smsService("01725551234")->network, "Allgemein");
    // The bare prefix 017 yields no service, and neither does a number with no listed prefix.
    EXPECT_FALSE(names::smsService("017"));
    EXPECT_FALSE(names::smsService("0301234"));
    // Three bytes hold "D1" and its NUL exactly.
    char network[3];
    EXPECT_EQ(GetSMSService("01715551234", network, sizeof network, nullptr, 0), 1);
    EXPECT_STREQ(network, "D1");
}

TEST_F(ProvidersTest, OutsideLinePrefix) {
    char prefix[4];
    // Without the setting, the prefix is empty and the call returns 0.
    EXPECT_EQ(GetAmtsKennziffer(prefix, sizeof prefix), 0);
    EXPECT_STREQ(prefix, "");
    ASSERT_TRUE(settingsFile().writeString("Names", "Amtskennziffer", "0"));
    EXPECT_EQ(GetAmtsKennziffer(prefix, sizeof prefix), 1);
    EXPECT_STREQ(prefix, "0");
}

}  // namespace
