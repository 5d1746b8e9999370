// What the channel view shows of a channel record, and which row commands it offers.
#include "server/engine/channel_row.h"

#include <gtest/gtest.h>

#include <optional>

#include "names/telbook_record.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using server::ChannelRecord;
using server::ChannelRow;
using server::DialogueState;
using server::PartyNumber;

// Marks the numbers so a test sees that both went through the filter.
std::string markedNumber(std::string_view number) {
    return "<" + std::string(number) + ">";
}

PartyNumber partyNumber(const std::vector<std::uint8_t>& structure) {
    return PartyNumber::fromBytes(structure);
}

// An incoming call from a national number 030 1234567 to the MSN 4711.
ChannelRecord incomingCall(DialogueState state) {
    ChannelRecord record;
    record.inUse = true;
    record.state = state;
    record.callingNumber =
        partyNumber({11, 0x21, 0x80, '3', '0', '1', '2', '3', '4', '5', '6', '7'});
    record.calledNumber = partyNumber(server::buildCalledNumber("4711"));
    return record;
}

// A call the server placed from its own number 4711 to 0891234.
ChannelRecord placedCall(DialogueState state) {
    ChannelRecord record;
    record.inUse = true;
    record.state = state;
    record.activeSide = true;
    record.dialledNumber = "0891234";
    record.callingNumber =
        partyNumber(server::buildCallingNumber("4711", server::Presentation::Allowed));
    record.calledNumber = partyNumber(server::buildCalledNumber("0891234"));
    return record;
}

class ChannelRowTest : public testing::Test {
protected:
    ChannelRow rowOf(const ChannelRecord& record) const {
        const names::PhoneBook book(directory_.file("telbook.dat"));
        return server::channelRow(record, book, "0", markedNumber);
    }

    void writePhoneBook(const std::string& name, const std::string& telephone) const {
        names::TelbookRecord entry;
        entry.name = name;
        entry.telephone = telephone;
        directory_.write("telbook.dat", names::encodeTelbookRecord(entry));
    }

    testing_support::TemporaryDirectory directory_;
};

struct StatusCase {
    const char* name;
    DialogueState state;
    server::DialogueStep step;
    const char* menuNode;
    const char* status;
    int colourCode;
};

const StatusCase kStatusCases[] = {
    {"ringing", DialogueState::Ringing, {}, "", "Klingeln", 0},
    {"announcement", DialogueState::Announcement, {}, "", "Ansage", 0},
    {"remote_query", DialogueState::VoiceMail, server::MessageSource::AnsweringMachine, "",
     "Fernabfrage", 0},
    {"menu_node", DialogueState::Menu, {}, "Hauptmenü", "Hauptmenü", 0},
    {"takeover_red", DialogueState::TakeOver, {}, "", "Übernahmewunsch!", 1},
    {"external_red", DialogueState::External, {}, "", "Extern (API)", 1},
    {"connecting_onward_red", DialogueState::ConnectingOnward, server::TransferStep::DialTarget, "",
     "Weiterverbinden", 1},
    {"call_back_blue", DialogueState::CallBack, {}, "", "Rückruf", 2},
    {"microphone_red", DialogueState::Microphone, {}, "", "Mikrofon", 1},
    {"unknown", static_cast<DialogueState>(35), {}, "", "???", 0},
};

class ChannelRowStatusTest : public ChannelRowTest,
                             public testing::WithParamInterface<StatusCase> {};

TEST_P(ChannelRowStatusTest, ShowsTheStateTextInItsColour) {
    ChannelRecord record = incomingCall(GetParam().state);
    record.step = GetParam().step;
    record.menuNode = GetParam().menuNode;
    const ChannelRow row = rowOf(record);
    EXPECT_EQ(row.status, GetParam().status);
    EXPECT_EQ(row.colourCode, GetParam().colourCode);
    EXPECT_TRUE(row.hasCall);
}

INSTANTIATE_TEST_SUITE_P(ChannelRow, ChannelRowStatusTest, testing::ValuesIn(kStatusCases),
                         testing_support::caseName<StatusCase>);

TEST_F(ChannelRowTest, IdleChannelShowsFreiAndNothingElse) {
    ChannelRecord record = incomingCall(DialogueState::Idle);
    record.inUse = false;
    record.dtmfDisplay = "123";
    const ChannelRow row = rowOf(record);
    EXPECT_EQ(row.status, "frei");
    EXPECT_EQ(row.colourCode, 0);
    EXPECT_FALSE(row.hasCall);
    EXPECT_EQ(row.ownNumber, "");
    EXPECT_EQ(row.remoteParty, "");
    EXPECT_EQ(row.dtmf, "");
}

struct PartiesCase {
    const char* name;
    bool placedByServer;
    DialogueState state;
    DialogueState returnState;
    const char* ownNumber;
    const char* remoteNumber;
};

const PartiesCase kPartiesCases[] = {
    {"incoming_caller_is_remote", false, DialogueState::Announcement, DialogueState::Idle, "<4711>",
     "<0301234567>"},
    {"incoming_recording", false, DialogueState::Recording, DialogueState::Idle, "<4711>",
     "<0301234567>"},
    {"incoming_connected_onward", false, DialogueState::ConnectingOnward,
     DialogueState::Announcement, "<4711>", "<0301234567>"},
    {"notification_called_is_remote", true, DialogueState::Notification, DialogueState::Idle,
     "<4711>", "0891234"},
    {"call_back_called_is_remote", true, DialogueState::CallBack, DialogueState::Idle, "<4711>",
     "0891234"},
    {"call_back_connected_onward", true, DialogueState::ConnectingOnward, DialogueState::CallBack,
     "<4711>", "0891234"},
};

class CallPartiesTest : public testing::TestWithParam<PartiesCase> {};

TEST_P(CallPartiesTest, OwnAndRemoteNumberByWhoPlacedTheCall) {
    ChannelRecord record =
        GetParam().placedByServer ? placedCall(GetParam().state) : incomingCall(GetParam().state);
    record.returnState = GetParam().returnState;
    const server::CallParties parties = server::callParties(record, markedNumber);
    EXPECT_EQ(parties.ownNumber, GetParam().ownNumber);
    EXPECT_EQ(parties.remoteNumber, GetParam().remoteNumber);
}

INSTANTIATE_TEST_SUITE_P(ChannelRow, CallPartiesTest, testing::ValuesIn(kPartiesCases),
                         testing_support::caseName<PartiesCase>);

TEST_F(ChannelRowTest, CallerInThePhoneBookShowsTheName) {
    writePhoneBook("Anna Beispiel", "<0301234567>");
    const ChannelRow row = rowOf(incomingCall(DialogueState::Announcement));
    EXPECT_EQ(row.remoteParty, "Anna Beispiel");
    EXPECT_EQ(row.ownNumber, "<4711>");
}

TEST_F(ChannelRowTest, CallerNotInThePhoneBookShowsTheNumber) {
    writePhoneBook("Bert", "0409999999");
    const ChannelRow row = rowOf(incomingCall(DialogueState::Announcement));
    EXPECT_EQ(row.remoteParty, "<0301234567>");
}

TEST_F(ChannelRowTest, CalledPartyOfACallBackIsLookedUp) {
    writePhoneBook("Cleo", "0891234");
    EXPECT_EQ(rowOf(placedCall(DialogueState::CallBack)).remoteParty, "Cleo");
}

TEST_F(ChannelRowTest, DtmfDigitsOfACallAreShown) {
    ChannelRecord record = incomingCall(DialogueState::PinEntry);
    record.dtmfDisplay = "12****";
    EXPECT_EQ(rowOf(record).dtmf, "12****");
}

struct CommandsCase {
    const char* name;
    bool inUse;
    DialogueState state;
    std::optional<const char*> services;  // telvanta.ini [CAPI-Services] "1"
    bool transfer;
    bool disconnect;
};

const CommandsCase kCommandsCases[] = {
    {"announcement_with_hold", true, DialogueState::Announcement, "1", true, true},
    {"recording_with_all_services", true, DialogueState::Recording, "13", true, true},
    {"no_call", false, DialogueState::Idle, "1", false, false},
    {"ringing", true, DialogueState::Ringing, "1", false, true},
    {"connecting_onward", true, DialogueState::ConnectingOnward, "1", false, true},
    {"call_back", true, DialogueState::CallBack, "1", false, true},
    {"services_even", true, DialogueState::Announcement, "12", false, true},
    {"services_missing", true, DialogueState::Announcement, std::nullopt, false, true},
    {"services_not_a_number", true, DialogueState::Announcement, "x", false, true},
};

class RowCommandsTest : public testing::TestWithParam<CommandsCase> {
protected:
    testing_support::TemporaryDirectory directory_;
};

TEST_P(RowCommandsTest, GreysWhatTheChannelCannotDo) {
    const platform::ProfileFile settingsFile(directory_.file("telvanta.ini"));
    if (GetParam().services) {
        ASSERT_TRUE(settingsFile.writeString("CAPI-Services", "1", *GetParam().services));
    }
    ChannelRecord record = incomingCall(GetParam().state);
    record.inUse = GetParam().inUse;
    const server::RowCommands commands = server::rowCommands(record, settingsFile);
    EXPECT_EQ(commands.transfer, GetParam().transfer);
    EXPECT_EQ(commands.disconnect, GetParam().disconnect);
}

INSTANTIATE_TEST_SUITE_P(ChannelRow, RowCommandsTest, testing::ValuesIn(kCommandsCases),
                         testing_support::caseName<CommandsCase>);

}  // namespace
