#include "server/dialogue/speech_codes.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using platform::LocalTime;
using server::TimeFormat;

LocalTime at(int year, int month, int day, int hour = 10, int minute = 0) {
    LocalTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    return time;
}

struct MessageCase {
    const char* name;
    LocalTime message;
    LocalTime now;
    server::SpokenParts parts;
    TimeFormat format;
    const char* codes;
};

const MessageCase kMessageCases[] = {
    {"today_before_noon",
     at(2026, 5, 12, 9, 5),
     at(2026, 5, 12),
     {},
     TimeFormat::Daytime,
     "hf9u05"},
    {"yesterday_evening",
     at(2026, 5, 11, 18, 30),
     at(2026, 5, 12),
     {},
     TimeFormat::Daytime,
     "ge6u30"},
    {"afternoon_at_noon",
     at(2026, 5, 12, 12, 0),
     at(2026, 5, 12),
     {},
     TimeFormat::Daytime,
     "hncu00"},
    {"last_afternoon_minute",
     at(2026, 5, 12, 17, 59),
     at(2026, 5, 12),
     {},
     TimeFormat::Daytime,
     "hn5u59"},
    {"midnight", at(2026, 5, 12, 0, 7), at(2026, 5, 12), {}, TimeFormat::Daytime, "hf0u07"},
    {"second_format_after_noon",
     at(2026, 5, 12, 23, 45),
     at(2026, 5, 12),
     {},
     TimeFormat::Meridiem,
     "hb45e"},
    {"second_format_before_noon",
     at(2026, 5, 12, 10, 1),
     at(2026, 5, 12),
     {},
     TimeFormat::Meridiem,
     "ha01f"},
    {"older_date", at(2026, 5, 3, 8, 0), at(2026, 5, 12), {}, TimeFormat::Daytime, "d0305f8u00"},
    {"yesterday_across_a_month_of_31_days",
     at(2026, 7, 31),
     at(2026, 8, 1),
     {true, false},
     TimeFormat::Daytime,
     "g"},
    {"yesterday_across_a_month_of_30_days",
     at(2026, 6, 30),
     at(2026, 7, 1),
     {true, false},
     TimeFormat::Daytime,
     "g"},
    {"end_of_february_is_spoken_as_a_date",
     at(2026, 2, 28),
     at(2026, 3, 1),
     {true, false},
     TimeFormat::Daytime,
     "d2802"},
    {"new_years_eve_on_new_years_day",
     at(2025, 12, 31),
     at(2026, 1, 1),
     {true, false},
     TimeFormat::Daytime,
     "g"},
    {"new_years_eve_of_an_earlier_year",
     at(2024, 12, 31),
     at(2026, 1, 1),
     {true, false},
     TimeFormat::Daytime,
     "d3112"},
    {"same_day_of_another_month",
     at(2026, 4, 12),
     at(2026, 5, 12),
     {true, false},
     TimeFormat::Daytime,
     "d1204"},
    {"the_day_before_in_another_month",
     at(2026, 4, 11),
     at(2026, 5, 12),
     {true, false},
     TimeFormat::Daytime,
     "d1104"},
    {"date_only",
     at(2026, 5, 12, 18, 30),
     at(2026, 5, 12),
     {true, false},
     TimeFormat::Daytime,
     "h"},
    {"time_only",
     at(2026, 5, 2, 18, 30),
     at(2026, 5, 12),
     {false, true},
     TimeFormat::Daytime,
     "e6u30"},
    {"nothing", at(2026, 5, 2, 18, 30), at(2026, 5, 12), {false, false}, TimeFormat::Daytime, ""},
};

class MessageTimeCodes : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageTimeCodes, SpeakDateAndTime) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(server::messageTimeCodes(c.message, c.now, c.parts, c.format), c.codes);
}

INSTANTIATE_TEST_SUITE_P(Codes, MessageTimeCodes, testing::ValuesIn(kMessageCases),
                         testing_support::caseName<MessageCase>);

TEST(SpeechCodes, PromptSetChoosesTheFormat) {
    EXPECT_EQ(server::timeFormatOf(""), TimeFormat::Daytime);
    EXPECT_EQ(server::timeFormatOf("E"), TimeFormat::Daytime);
    EXPECT_EQ(server::timeFormatOf("D"), TimeFormat::Meridiem);
    EXPECT_EQ(server::timeFormatOf("d2"), TimeFormat::Meridiem);
    EXPECT_EQ(server::timeFormatOf("T"), TimeFormat::Daytime);
}

TEST(SpeechCodes, TimeAloneAndItsPrompt) {
    EXPECT_EQ(server::timeCodes(7, 30, TimeFormat::Daytime), "f7u30");
    EXPECT_EQ(server::timeCodes(13, 5, TimeFormat::Meridiem), "105e");
    EXPECT_EQ(server::speechCodePrompt('u'), "ziff_u.pcm");
}

}  // namespace
