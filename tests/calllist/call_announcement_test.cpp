// What the call list announces for a new call: the two lines, the action, the ShowMSN filter.
#include "calllist/core/call_announcement.h"

#include <gtest/gtest.h>

#include "names/telbook_record.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

struct AnnouncementCase {
    const char* name;
    const char* line;
    const char* showMsn;
    const char* firstLine;  // nullptr: not announced
    const char* secondLine;
    const char* action;
};

const AnnouncementCase kCases[] = {
    {"msn_with_name", "12.05.2026,09:15:00,4711,0301234567,1", "", "Anruf für Büro (4711)",
     "Anna (0301234567)", "\"xmessage\" \"0301234567\" \"Anna\" \"4711\""},
    {"msn_without_name", "12.05.2026,09:15:00,0815,0301234567,1", "", "Anruf für 0815",
     "Anna (0301234567)", "\"xmessage\" \"0301234567\" \"Anna\" \"0815\""},
    {"unknown_caller", "12.05.2026,09:15:00,4711,040999,1", "", "Anruf für Büro (4711)",
     "? (040999)", "\"xmessage\" \"040999\" \"\" \"4711\""},
    {"caller_without_number", "12.05.2026,09:15:00,4711,,1", "", "Anruf für Büro (4711)", "? (?)",
     "\"xmessage\" \"\" \"\" \"4711\""},
    {"second_controller", "12.05.2026,09:15:00,2-4711,0301234567,1", "47", "Anruf für Büro (4711)",
     "Anna (0301234567)", "\"xmessage\" \"0301234567\" \"Anna\" \"4711\""},
    {"filter_accepts_by_beginning", "12.05.2026,09:15:00,4567,0301234567,1", "123;456",
     "Anruf für 4567", "Anna (0301234567)", "\"xmessage\" \"0301234567\" \"Anna\" \"4567\""},
    {"filter_refuses", "12.05.2026,09:15:00,789,0301234567,1", "123;456", nullptr, "", ""},
    {"unreadable_line", "kaputt", "", nullptr, "", ""},
};

class CallAnnouncementTest : public testing::TestWithParam<AnnouncementCase> {
protected:
    CallAnnouncementTest() {
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.telephone = "0301234567";
        names::TelbookRecord office;
        office.name = "Büro";
        office.telephone = "4711";
        directory_.write("telbook.dat",
                         names::encodeTelbookRecord(anna) + names::encodeTelbookRecord(office));
        phoneBook_.reloadIfChanged();
    }

    testing_support::TemporaryDirectory directory_;
    names::PhoneBook phoneBook_{directory_.file("telbook.dat")};
};

TEST_P(CallAnnouncementTest, SaysWhoCallsWhom) {
    const std::optional<calllist::CallAnnouncement> announcement = calllist::announcementFor(
        GetParam().line, phoneBook_, {GetParam().showMsn, "xmessage &NR &NA &MSN", "0"});
    ASSERT_EQ(announcement.has_value(), GetParam().firstLine != nullptr);
    if (announcement) {
        EXPECT_EQ(announcement->firstLine, GetParam().firstLine);
        EXPECT_EQ(announcement->secondLine, GetParam().secondLine);
        EXPECT_EQ(announcement->action, GetParam().action);
    }
}

INSTANTIATE_TEST_SUITE_P(Announcements, CallAnnouncementTest, testing::ValuesIn(kCases),
                         testing_support::caseName<AnnouncementCase>);

TEST(CallAnnouncementAction, IsEmptyWithoutACommandLine) {
    testing_support::TemporaryDirectory directory;
    names::PhoneBook phoneBook(directory.file("telbook.dat"));
    const std::optional<calllist::CallAnnouncement> announcement = calllist::announcementFor(
        "12.05.2026,09:15:00,4711,0301234567,1", phoneBook, {"", "", "0"});
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->action, "");
    EXPECT_EQ(announcement->calledNumber, "4711");
}

}  // namespace
