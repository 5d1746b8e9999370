// The LAN call notification: when it starts, what it sends and when it stays silent, on a
// recording NetBIOS.
#include "server/lan/lan_notification.h"

#include <gtest/gtest.h>

#include "names/names_facade.h"
#include "server/capi/capi_texts.h"
#include "tests/server/recording_netbios.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using platform::NetbiosResult;

class LanNotificationTest : public testing::Test {
protected:
    void writeWinIni(const std::string& keys) {
        directory_.write("win.ini", "[Telvanta]\r\n" + keys);
    }

    // Starts with the target pc1 after the computer has run for an hour.
    void startWithTarget(const std::string& moreKeys = "") {
        writeWinIni("NetBios=pc1\r\n" + moreKeys);
        lan_.start(1h);
        netbios_.sent.clear();
    }

    // Every kind of message the server sends.
    void announceEverything() {
        lan_.announceUpdate();
        lan_.announceCall("4711: Anruf");
        lan_.announceCallBackDialling("pc2", "0401234", "Hans");
        lan_.announceCallBackFailed("pc2", 0x34BB);
    }

    testing_support::TemporaryDirectory directory_;
    testing_support::RecordingNetbios netbios_;
    server::LanNotification lan_{platform::ProfileFile(directory_.file("win.ini")), netbios_};
};

TEST_F(LanNotificationTest, EmptyTargetGivesNoNetbiosCommandAtAll) {
    writeWinIni("PopupLanAdapter=0\r\n");
    lan_.start(1h);
    announceEverything();
    EXPECT_FALSE(lan_.isOn());
    EXPECT_TRUE(netbios_.commands.empty());
}

struct RestartCase {
    const char* name;
    std::chrono::milliseconds uptime;
    bool announced;
};

const RestartCase kRestartCases[] = {
    {"start_with_the_computer", 20s, false},
    {"exactly_one_minute", 60000ms, false},
    {"just_after_a_minute", 60001ms, true},
    {"restart_hours_later", 5h, true},
};

class RestartMessage : public LanNotificationTest,
                       public testing::WithParamInterface<RestartCase> {};

TEST_P(RestartMessage, OnlyWhenTheComputerRanLongerThanAMinute) {
    writeWinIni("NetBios=pc1\r\n");
    lan_.start(GetParam().uptime);
    EXPECT_TRUE(lan_.isOn());
    const std::vector<std::string> expected =
        GetParam().announced ? std::vector<std::string>{"sAPC1:Neustart des Telvanta-Servers ok"}
                             : std::vector<std::string>{};
    EXPECT_EQ(netbios_.userData(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartMessage, testing::ValuesIn(kRestartCases),
                         testing_support::caseName<RestartCase>);

TEST_F(LanNotificationTest, StartsOnTheConfiguredAdapterAndSendsUnderItsGroupName) {
    startWithTarget("PopupLanAdapter=1\r\n");
    lan_.announceCall("4711: Anruf");
    EXPECT_EQ(netbios_.commands,
              (std::vector<std::string>{"enumerate", "status 1", "send", "send"}));
    ASSERT_EQ(netbios_.sent.size(), 1u);
    EXPECT_EQ(netbios_.sent[0].adapter, 1);
    EXPECT_EQ(netbios_.sent[0].nameNumber, 2) << "the workgroup, the table's first group name";
    EXPECT_EQ(lan_.lastSendResult(), NetbiosResult::Ok);
}

TEST_F(LanNotificationTest, TargetInCapitalsButNotConvertedAndTextConverted) {
    writeWinIni("NetBios=büro-pc\r\n");
    lan_.start(1s);
    lan_.announceCall("4711: Anruf von Müller (0301234567)");
    EXPECT_EQ(netbios_.userData(),
              std::vector<std::string>{"sABÜRO-PC:4711: Anruf von M\x81ller (0301234567)"});
}

TEST_F(LanNotificationTest, TargetIsReadWithTwentyNineCharacters) {
    writeWinIni("NetBios=" + std::string(28, 'a') + "ÄZ\r\n");
    lan_.start(1s);
    lan_.announceCall("x");
    EXPECT_EQ(netbios_.userData(), std::vector<std::string>{"sA" + std::string(28, 'A') + "Ä:x"});
}

TEST_F(LanNotificationTest, LongTextIsCutToFourHundredNinetyNineBytes) {
    startWithTarget();
    const std::string fitting(499 - 6, 'x');  // behind "sAPC1:"
    lan_.announceCall(fitting);
    lan_.announceCall(fitting + "yz");
    std::string umlauts;
    for (int i = 0; i < 600; ++i) {
        umlauts += "ü";
    }
    lan_.announceCall(umlauts);  // one byte each in code page 850
    ASSERT_EQ(netbios_.sent.size(), 3u);
    EXPECT_EQ(netbios_.sent[0].userData, "sAPC1:" + fitting);
    EXPECT_EQ(netbios_.sent[1].userData, "sAPC1:" + fitting);
    EXPECT_EQ(netbios_.sent[2].userData, "sAPC1:" + std::string(493, '\x81'));
}

TEST_F(LanNotificationTest, UpdateMessageGoesOutAsItIs) {
    startWithTarget();
    lan_.announceUpdate();
    EXPECT_EQ(netbios_.userData(),
              std::vector<std::string>{"sAPC1:Telvanta: Update wird eingespielt...."});
}

TEST_F(LanNotificationTest, CallBackMessagesGoToTheJobsOwnStation) {
    startWithTarget();
    lan_.announceCallBackDialling("pc2", "0401234", "Müller");
    lan_.announceCallBackFailed("pc2", 0x34BB);
    lan_.announceCallBackDialling("", "0401234", "Müller");  // a job without a station
    EXPECT_EQ(netbios_.userData(),
              (std::vector<std::string>{
                  "sAPC2:Verbindungsaufbau f\x81r Sie mit 0401234 (M\x81ller)",
                  "sAPC2:Nicht erreichbar (34BB:" +
                      names_facade::ansiToIbm(server::capiInfoText(0x34BB)) + ")"}));
}

TEST_F(LanNotificationTest, FailedSendIsIgnoredAndTheFeatureStaysOn) {
    startWithTarget();
    netbios_.sendResult = NetbiosResult::SystemError;
    EXPECT_FALSE(lan_.lanSend("pc1", "x"));
    EXPECT_EQ(lan_.lastSendResult(), NetbiosResult::SystemError);
    netbios_.sendResult = NetbiosResult::Ok;
    lan_.announceCall("4711: Anruf");
    EXPECT_TRUE(lan_.isOn());
    EXPECT_EQ(netbios_.userData().back(), "sAPC1:4711: Anruf");
}

// ---- Start of NetBIOS -----------------------------------------------------------------

platform::NetbiosNameEntry entry(const char* name, std::uint8_t number, std::uint8_t flags) {
    return {platform::netbiosName(name, 0), number, flags};
}

constexpr std::uint8_t kUnique = platform::kRegisteredNameFlag;
constexpr std::uint8_t kGroup = platform::kGroupNameFlag | platform::kRegisteredNameFlag;

std::vector<platform::NetbiosNameEntry> uniqueNames(int count) {
    std::vector<platform::NetbiosNameEntry> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back(entry("HOST", static_cast<std::uint8_t>(i), kUnique));
    }
    return names;
}

std::vector<platform::NetbiosNameEntry> withGroupAt(std::vector<platform::NetbiosNameEntry> names,
                                                    std::uint8_t number) {
    names.push_back(entry("WORKGROUP", number, kGroup));
    return names;
}

struct NameTableCase {
    const char* name;
    std::vector<platform::NetbiosNameEntry> table;
    bool started;
    std::uint8_t sendingNumber;  // 0: no group name
};

const NameTableCase kNameTableCases[] = {
    {"group_after_the_unique_name", withGroupAt(uniqueNames(1), 2), true, 2},
    {"first_of_two_groups",
     {entry("HOST", 1, kUnique), entry("FIRST", 3, kGroup), entry("SECOND", 4, kGroup)},
     true,
     3},
    {"no_group_name", uniqueNames(3), true, 0},
    {"group_as_sixteenth_registered_name", withGroupAt(uniqueNames(15), 16), true, 16},
    {"group_behind_sixteen_registered_names", withGroupAt(uniqueNames(16), 17), true, 0},
    {"unregistered_names_do_not_count",
     {entry("HOST", 1, 0), entry("OLD", 2, platform::kGroupNameFlag)},
     false,
     0},
    {"empty_name_table", {}, false, 0},
};

class NameTableWalk : public LanNotificationTest,
                      public testing::WithParamInterface<NameTableCase> {};

TEST_P(NameTableWalk, FirstGroupNameWithinSixteenRegisteredNames) {
    netbios_.nameTable = GetParam().table;
    startWithTarget();
    EXPECT_EQ(lan_.isOn(), GetParam().started);
    lan_.announceCall("4711: Anruf");
    if (!GetParam().started) {
        EXPECT_TRUE(netbios_.sent.empty());
        return;
    }
    ASSERT_EQ(netbios_.sent.size(), 1u);
    EXPECT_EQ(netbios_.sent[0].nameNumber, GetParam().sendingNumber);
    // Without a group name NetBIOS refuses the datagram; that is a failed send.
    EXPECT_EQ(lan_.lastSendResult() == NetbiosResult::Ok, GetParam().sendingNumber != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameTableWalk, testing::ValuesIn(kNameTableCases),
                         testing_support::caseName<NameTableCase>);

struct InitFailureCase {
    const char* name;
    const char* adapterKey;
    NetbiosResult enumerateResult;
    std::vector<std::string> commands;
};

const InitFailureCase kInitFailureCases[] = {
    {"no_netbios", "", NetbiosResult::SystemError, {"enumerate"}},
    {"wrong_adapter_number", "PopupLanAdapter=7\r\n", NetbiosResult::Ok, {"enumerate", "status 7"}},
};

class InitFailure : public LanNotificationTest,
                    public testing::WithParamInterface<InitFailureCase> {};

TEST_P(InitFailure, SwitchesTheFeatureOffForTheRun) {
    netbios_.enumerateResult = GetParam().enumerateResult;
    writeWinIni(std::string("NetBios=pc1\r\n") + GetParam().adapterKey);
    lan_.start(1h);
    announceEverything();
    EXPECT_FALSE(lan_.isOn());
    EXPECT_EQ(netbios_.commands, GetParam().commands) << "nothing sent, not even the restart";
}

INSTANTIATE_TEST_SUITE_P(Cases, InitFailure, testing::ValuesIn(kInitFailureCases),
                         testing_support::caseName<InitFailureCase>);

}  // namespace
