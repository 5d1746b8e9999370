// The call list's rows: day separators, names from the phone book, lines that are no calls.
#include "calllist/core/call_list_rows.h"

#include <gtest/gtest.h>

#include "names/telbook_record.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using calllist::CallListRow;
using calllist::RowKind;

names::TelbookRecord entry(std::string name, std::string telephone) {
    names::TelbookRecord record;
    record.name = std::move(name);
    record.telephone = std::move(telephone);
    return record;
}

class CallListRowsTest : public testing::Test {
protected:
    CallListRowsTest() {
        directory_.write("telbook.dat",
                         names::encodeTelbookRecord(entry("Anna", "0301234567")) +
                             names::encodeTelbookRecord(entry("Büro", "4711")) +
                             names::encodeTelbookRecord(entry("Otto", "0891234567")));
        phoneBook_.reloadIfChanged();
    }

    // The rows of the lines read one after the other, each as "S" (separator) or "C" (call);
    // a line without rows as "-".
    std::string kinds(const std::vector<std::string>& lines) {
        std::string result;
        for (const std::string& line : lines) {
            const std::vector<CallListRow> rows = rows_.rowsFor(line);
            if (rows.empty()) {
                result += '-';
            }
            for (const CallListRow& row : rows) {
                result += row.kind == RowKind::Separator ? 'S' : 'C';
            }
        }
        return result;
    }

    testing_support::TemporaryDirectory directory_;
    names::PhoneBook phoneBook_{directory_.file("telbook.dat")};
    calllist::CallListRows rows_{phoneBook_, "0"};
};

std::string call(const char* date, const char* time = "10:00:00") {
    return std::string(date) + "," + time + ",4711,0301234567,1";
}

struct DayCase {
    const char* name;
    std::vector<std::string> lines;
    const char* kinds;
};

const DayCase kDayCases[] = {
    {"three_calls_on_one_day_then_one_on_the_next",
     {call("12.05.2026"), call("12.05.2026"), call("12.05.2026"), call("13.05.2026")},
     "CCCSC"},
    {"midnight", {call("12.05.2026", "23:59:59"), call("13.05.2026", "00:00:00")}, "CSC"},
    {"month_end", {call("31.05.2026"), call("01.06.2026")}, "CSC"},
    {"year_end", {call("31.12.2025"), call("01.01.2026"), call("01.01.2026")}, "CSCC"},
    // Only the day of the month is compared.
    {"same_day_of_the_next_month", {call("12.05.2026"), call("12.06.2026")}, "CC"},
    {"other_day_of_the_next_month", {call("12.05.2026"), call("13.06.2026")}, "CSC"},
    {"line_that_is_no_call_keeps_the_day",
     {call("12.05.2026"), "kaputt", call("12.05.2026"), call("13.05.2026")},
     "C-CSC"},
};

class DaySeparatorTest : public CallListRowsTest, public testing::WithParamInterface<DayCase> {};

TEST_P(DaySeparatorTest, SeparatesTheDays) {
    EXPECT_EQ(kinds(GetParam().lines), GetParam().kinds);
}

INSTANTIATE_TEST_SUITE_P(Days, DaySeparatorTest, testing::ValuesIn(kDayCases),
                         testing_support::caseName<DayCase>);

TEST_F(CallListRowsTest, SeparatorIsFourteenDashesAlone) {
    rows_.rowsFor(call("12.05.2026"));
    const std::vector<CallListRow> rows = rows_.rowsFor(call("13.05.2026"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].texts, (calllist::RowTexts{"--------------", "", "", "", ""}));
}

TEST_F(CallListRowsTest, RestartReadsTheNextLineAsTheFirst) {
    EXPECT_EQ(kinds({call("12.05.2026")}), "C");
    rows_.restart();
    EXPECT_EQ(kinds({call("13.05.2026")}), "C");
}

struct NameCase {
    const char* name;
    const char* line;
    calllist::RowTexts texts;
};

const NameCase kNameCases[] = {
    {"known_caller_and_msn",
     "12.05.2026,09:15:00,4711,0301234567,1",
     {"12.05.2026     09:15:00", "0301234567", "Anna", "Büro", "  1 = Sprache"}},
    {"caller_without_number",
     "12.05.2026,09:15:00,4711,,4",
     {"12.05.2026     09:15:00", "?", "?", "Büro", "  4 = Sprache 3,1kHz"}},
    {"unknown_caller_and_msn",
     "12.05.2026,09:15:00,0815,040999,99",
     {"12.05.2026     09:15:00", "040999", "?", "0815", "99"}},
    // Known only by the last digits: the name with a question mark.
    {"doubtful_caller",
     "12.05.2026,09:15:00,4711,00490891234567,16",
     {"12.05.2026     09:15:00", "00490891234567", "? (Otto)", "Büro", "16 = Sprache (digital)"}},
    {"msn_of_the_second_controller",
     "12.05.2026,09:15:00,2-4711,0301234567,17",
     {"12.05.2026     09:15:00", "0301234567", "Anna", "Büro", "17 = Fax G2/3"}},
    {"unknown_msn_of_the_second_controller",
     "12.05.2026,09:15:00,2-0815,0301234567,1",
     {"12.05.2026     09:15:00", "0301234567", "Anna", "2-0815", "  1 = Sprache"}},
};

class NameTest : public CallListRowsTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, ShowsTheCallWithItsNames) {
    const std::vector<CallListRow> rows = rows_.rowsFor(GetParam().line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, RowKind::Call);
    EXPECT_EQ(rows[0].texts, GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest, testing::ValuesIn(kNameCases),
                         testing_support::caseName<NameCase>);

TEST_F(CallListRowsTest, LineThatIsNoCallGivesNoRows) {
    for (const char* line :
         {"Das ist keine Anrufzeile", "", "12.05.2026,09:15:0",
          "12-05-2026,09:15:00,4711,0301234567,1", "12.05.2026;09:15:00,4711,0301234567,1"}) {
        EXPECT_TRUE(rows_.rowsFor(line).empty()) << line;
    }
}

}  // namespace
