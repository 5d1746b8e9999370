// A node's entry list: the branch each key takes, lenient reading of what cannot be
// understood, and writing it back.
#include "common/menus/menu_entry_list.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using menus::BranchKind;

struct BranchCase {
    const char* name;
    const char* value;
    char key;
    const char* taken;  // the branch's text, nullptr: none
};

const BranchCase kBranchCases[] = {
    {"linked_key", "1:preise,3:&0891234,", '3', "&0891234"},
    {"unlinked_key", "1:preise,3:&0891234,", '2', nullptr},
    {"follow_up_alone", "0:haupt,", '0', "haupt"},
    {"follow_up_of_an_added_node", "0:preise", '0', "preise"},
    {"key_links_have_no_follow_up", "1:preise,", '0', nullptr},
    {"follow_up_before_key_links_does_not_count", "0:haupt,1:preise,", '0', nullptr},
    {"first_of_a_key_twice", "1:a,1:b,", '1', "a"},
    {"return_node", "Ruecksprung", '0', nullptr},
    {"marker_kept_for_other_kinds", "5:@kasse,", '5', "@kasse"},
    {"unknown_character_belongs_to_the_name", "2:!neu,", '2', "!neu"},
    {"key_and_colon_inside_an_argument_are_part_of_it", "1:&032:5,", '1', "&032:5"},
    {"key_and_colon_inside_an_argument_start_no_entry", "1:&032:5,", '5', nullptr},
};

class BranchFor : public testing::TestWithParam<BranchCase> {};

TEST_P(BranchFor, TakesTheEntryTheKeyLeadsTo) {
    const menus::EntryList list = menus::readEntryList(GetParam().value).list;
    const menus::Branch* branch = list.branchFor(GetParam().key);
    if (GetParam().taken == nullptr) {
        EXPECT_EQ(branch, nullptr);
    } else {
        ASSERT_NE(branch, nullptr);
        EXPECT_EQ(branch->text(), GetParam().taken);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, BranchFor, testing::ValuesIn(kBranchCases),
                         testing_support::caseName<BranchCase>);

TEST(EntryList, EveryMarkerHasItsKind) {
    const menus::EntryListReading reading =
        menus::readEntryList("1:a,2:*b,3:#1,4:>12345,5:@kasse,6:~prog,7:&0**,8:<mic,9:/preis,");
    EXPECT_TRUE(reading.problems.empty());
    const std::vector<BranchKind> kinds = {
        BranchKind::Node,           BranchKind::FaxDocument,    BranchKind::Board,
        BranchKind::MessageForUser, BranchKind::CallPickup,     BranchKind::External,
        BranchKind::Connect,        BranchKind::RoomMonitoring, BranchKind::PrizeDraw};
    ASSERT_EQ(reading.list.branches.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(reading.list.branches[i].kind, kinds[i]) << i;
        EXPECT_EQ(reading.list.branches[i].key, static_cast<char>('1' + i));
    }
    EXPECT_EQ(reading.list.branches[3].argument, "12345");
    EXPECT_EQ(reading.list.branches[6].argument, "0**");
}

TEST(EntryList, WhatCannotBeReadIsLeftOutAndTheRestKept) {
    const menus::EntryListReading reading = menus::readEntryList("1:a,unsinn,2:b,");
    ASSERT_EQ(reading.list.branches.size(), 2u);
    EXPECT_EQ(reading.list.branches[1].argument, "b");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].text, "Unverständlicher Eintrag \"unsinn\".");
}

// What the editor builds is written as the file holds it.
struct WriteCase {
    const char* name;
    menus::EntryList list;
    const char* text;
};

const WriteCase kWriteCases[] = {
    {"key_links_in_order",
     {{{'3', BranchKind::Node, "preise"}, {'4', BranchKind::Connect, "0891234"}}, true},
     "3:preise,4:&0891234,"},
    {"follow_up", {{{'0', BranchKind::FaxDocument, "katalog"}}, true}, "0:*katalog,"},
    {"node_added_by_the_editor", {{{'0', BranchKind::Node, "preise"}}, false}, "0:preise"},
    {"every_key_disabled", {{}, true}, "Ruecksprung"},
};

class EntryListText : public testing::TestWithParam<WriteCase> {};

TEST_P(EntryListText, IsTheFileFormat) {
    EXPECT_EQ(menus::entryListText(GetParam().list), GetParam().text);
    const menus::EntryListReading back = menus::readEntryList(GetParam().text);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.list, GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(Lists, EntryListText, testing::ValuesIn(kWriteCases),
                         testing_support::caseName<WriteCase>);

}  // namespace
