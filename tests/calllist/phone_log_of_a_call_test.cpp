// The call list reads the phone.log line that a call on the simulated line just wrote: one
// row with the caller's phone-book name, the called number's name and the service.
#include <gtest/gtest.h>

#include "calllist/core/call_list_rows.h"
#include "common/logs/growing_log_reader.h"
#include "names/telbook_record.h"
#include "tests/server/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

class PhoneLogOfACall : public EngineFixture {};

TEST_F(PhoneLogOfACall, ListShowsTheCallAsItArrives) {
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.telephone = "0301234567";
    installation_.write("telbook.dat", names::encodeTelbookRecord(anna));
    logs::GrowingLogReader reader(installation_.file("phone.log"));
    reader.reload();
    start();
    placeIncomingCall();
    ASSERT_TRUE(eventually([&] { return channel().inUse; }));
    ASSERT_TRUE(eventually([&] { return reader.poll().change != logs::LogChange::None; }))
        << log("phone.log");

    ASSERT_EQ(reader.lines().size(), 1u);
    names::PhoneBook phoneBook(installation_.file("telbook.dat"));
    phoneBook.reloadIfChanged();
    calllist::CallListRows rows(phoneBook, "0");
    const std::vector<calllist::CallListRow> listed = rows.rowsFor(reader.lines()[0]);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].kind, calllist::RowKind::Call) << reader.lines()[0];
    const platform::LocalTime now = clock_.localTime();
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    EXPECT_EQ(listed[0].texts[0].substr(0, 15), std::string(date) + "     ");
    EXPECT_EQ(listed[0].texts[1], "0301234567");
    EXPECT_EQ(listed[0].texts[2], "Anna");
    EXPECT_EQ(listed[0].texts[3], "4711");
    EXPECT_EQ(listed[0].texts[4], "  1 = Sprache");
}

}  // namespace
