// Lines of the notification logs as the log views show them.
#include "logview/core/notification_log.h"

#include <gtest/gtest.h>

namespace {

TEST(NotificationLog, DateAndTimeFormTheFirstColumn) {
    const auto row = logview::parseNotificationLogLine(
        "05.01.2026,12:00,D1,0171555,00:12,gesendet,4711,Neue Nachricht, bitte anrufen");
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (logview::NotificationLogRow{"05.01.2026 12:00", "D1", "0171555", "00:12",
                                                 "gesendet"}));
}

TEST(NotificationLog, LineOfFewerThanSixFieldsIsSkipped) {
    EXPECT_FALSE(logview::parseNotificationLogLine("05.01.2026,12:00,0301,0171,Station"));
    EXPECT_TRUE(logview::parseNotificationLogLine("05.01.2026,12:00,0301,0171,Station,OK"));
}

TEST(NotificationLog, SmsDetailsKeepTheWholeText) {
    const logview::SmsDetails details = logview::parseSmsDetails(
        "05.01.2026,12:00,D1,0171555,00:12,gesendet,4711,Neue Nachricht, bitte anrufen");
    EXPECT_EQ(details.date, "05.01.2026,12:00");
    EXPECT_EQ(details.network, "D1");
    EXPECT_EQ(details.subscriber, "0171555");
    EXPECT_EQ(details.duration, "00:12");
    EXPECT_EQ(details.status, "gesendet");
    EXPECT_EQ(details.reference, "4711");
    EXPECT_EQ(details.text, "Neue Nachricht, bitte anrufen");
    EXPECT_EQ(logview::parseSmsDetails("short").text, "");
}

TEST(NotificationLog, NamedNumberIsSplitAtTheBrackets) {
    const logview::NamedNumber named = logview::splitNamedNumber("Anna (0301234)");
    EXPECT_EQ(named.name, "Anna");
    EXPECT_EQ(named.number, "0301234");
    EXPECT_EQ(logview::splitNamedNumber("0301234").number, "0301234");
    EXPECT_EQ(logview::splitNamedNumber("0301234").name, "");
}

}  // namespace
