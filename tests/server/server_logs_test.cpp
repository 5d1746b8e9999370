// phone.log, telvanta.log and dial.log records and the incoming-call report.
#include "server/logs/server_logs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "names/telbook_record.h"
#include "platform/sound/sound_player.h"
#include "tests/server/recording_netbios.h"
#include "tests/server/recording_notices.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using server::CallKind;
using server::ChannelRecord;
using server::PartyNumber;

class RecordingReport : public server::CallReport, public server::ServerJobs {
public:
    bool reportsCallsHere() const override { return reporting; }
    void bringServerWindowToFront() override { ++frontRequests; }
    void showPopup(std::string_view first, std::string_view second,
                   std::string_view action) override {
        popups.push_back(std::string(first) + " | " + std::string(second) + " | " +
                         std::string(action));
    }
    void createNotifications(int) override { ++notificationRuns; }
    void settleCallBackJob(int, bool finished) override { settled.push_back(finished); }
    bool runCallBackJobs() override { return false; }
    void runJobs() override {}

    bool reporting = true;
    int frontRequests = 0;
    int notificationRuns = 0;
    std::vector<std::string> popups;
    std::vector<bool> settled;
};

PartyNumber calling(std::uint8_t typeAndPlan, const std::string& digits) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(digits.size() + 2), typeAndPlan,
                                    0x80};
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    return PartyNumber::fromBytes(bytes);
}

PartyNumber called(const std::string& digits) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(digits.size() + 1), 0x81};
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    return PartyNumber::fromBytes(bytes);
}

class ServerLogsTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
        channels_.setChannelCount(1);
        ASSERT_TRUE(channels_.allocateChannel().has_value());
        ASSERT_TRUE(clock_.setLocalTime({2026, 12, 13, 0, 18, 4, 9, 0}));
        names::TelbookRecord hans;
        hans.name = "Hans";
        hans.telephone = "0301234567";
        names::TelbookRecord office;
        office.name = "Büro";
        office.telephone = "4711";
        directory_.write("telbook.dat",
                         names::encodeTelbookRecord(hans) + names::encodeTelbookRecord(office));
        // The LAN target; the server started with the computer, so it sends no restart.
        directory_.write("win.ini", "[Telvanta]\r\nNetBios=pc1\r\n");
        lan_.start(std::chrono::seconds(1));
        ASSERT_TRUE(lan_.isOn());
    }

    // An incoming call from 0301234567 (national) to 4711.
    ChannelRecord& incoming(const std::string& from = "301234567", unsigned cip = 1) {
        ChannelRecord& record = channels_[0];
        record.callingNumber = calling(0x21, from);
        record.calledNumber = called("4711");
        record.cipValue = cip;
        return record;
    }

    std::string log(const std::string& name) const { return directory_.read(name); }

    server::ServerLogs logs(int controllers = 1) {
        return server::ServerLogs({directory_.path(), "4711", controllers, 5}, channels_, clock_,
                                  platform::ProfileFile(directory_.file("telvanta.ini")),
                                  platform::ProfileFile(directory_.file("win.ini")), phoneBook_,
                                  report_, lan_, report_, listenIn_, diskFull_);
    }

    testing_support::TemporaryDirectory directory_;
    server::ChannelTable channels_;
    platform::FakeClock clock_;
    names::PhoneBook phoneBook_{directory_.file("telbook.dat")};
    RecordingReport report_;
    testing_support::RecordingNetbios netbios_;
    server::LanNotification lan_{platform::ProfileFile(directory_.file("win.ini")), netbios_};
    testing_support::RecordingNotices notices_;
    server::ListenIn listenIn_{notices_};
    server::DiskFullNotice diskFull_{notices_};
};

TEST_F(ServerLogsTest, IncomingCallIsLoggedAndReported) {
    incoming();
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(log("phone.log"), "13.12.2026,18:04:09,4711,0301234567,1\r\n");
    EXPECT_EQ(report_.popups,
              std::vector<std::string>{"Anruf für Büro (4711) | Hans (0301234567) | "});
    EXPECT_EQ(netbios_.userData(),
              std::vector<std::string>{"sAPC1:4711: Anruf von Hans (0301234567)"});
    EXPECT_EQ(report_.frontRequests, 1);
}

TEST_F(ServerLogsTest, OwnNumberCarriesTheControllerWhenThereAreSeveral) {
    incoming().controller = 2;
    server::ServerLogs writer = logs(2);
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(log("phone.log"), "13.12.2026,18:04:09,2-4711,0301234567,1\r\n");
}

TEST_F(ServerLogsTest, RepeatedCallWithinFiveSecondsIsNeitherLoggedNorReported) {
    incoming();
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    clock_.advance(std::chrono::milliseconds(4999));
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(report_.popups.size(), 1u);
    incoming("401111111");
    writer.logIncomingCall(0, CallKind::Incoming);  // another caller
    incoming();
    clock_.advance(std::chrono::milliseconds(5000));
    writer.logIncomingCall(0, CallKind::Incoming);  // the first again, five seconds later
    EXPECT_EQ(report_.popups.size(), 3u);
    EXPECT_EQ(netbios_.userData().back(), "sAPC1:4711: Anruf von Hans (0301234567)");
}

// phone.log on a full disk (a link to /dev/full, where every write fails for want of room):
// the report still runs, the full disk is said once, and the records are written in their
// order once there is room again.
TEST_F(ServerLogsTest, FullDiskIsSaidOnceAndTheRecordsFollowWhenThereIsRoom) {
    ASSERT_EQ(symlink("/dev/full", directory_.file("phone.log").c_str()), 0);
    incoming();
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    incoming("401111111");
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(report_.popups.size(), 2u);
    EXPECT_EQ(
        std::count(notices_.statusTexts.begin(), notices_.statusTexts.end(), "Festplatte voll"), 1);

    ASSERT_EQ(unlink(directory_.file("phone.log").c_str()), 0);  // room again
    writer.writeKeptRecords();
    EXPECT_EQ(log("phone.log"),
              "13.12.2026,18:04:09,4711,0301234567,1\r\n"
              "13.12.2026,18:04:09,4711,0401111111,1\r\n");

    // A disk that fills up again is said again.
    ASSERT_EQ(unlink(directory_.file("phone.log").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", directory_.file("phone.log").c_str()), 0);
    incoming();
    clock_.advance(std::chrono::seconds(6));
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(
        std::count(notices_.statusTexts.begin(), notices_.statusTexts.end(), "Festplatte voll"), 2);
}

struct ProtocolCase {
    const char* name;
    int protocol;
    unsigned cip;
    bool logged;
};

const ProtocolCase kProtocolCases[] = {
    {"never", 0, 1, false},     {"speech_call", 1, 1, true},      {"speech_digital", 1, 4, true},
    {"telephony", 1, 16, true}, {"fax_not_speech", 1, 17, false}, {"always_fax", 2, 17, true},
};

class ProtocolFilter : public ServerLogsTest, public testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProtocolFilter, DecidesWhatIsLogged) {
    incoming("301234567", GetParam().cip).callProfile.protocol = GetParam().protocol;
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(!log("phone.log").empty(), GetParam().logged);
    EXPECT_EQ(!report_.popups.empty(), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtocolFilter, testing::ValuesIn(kProtocolCases),
                         testing_support::caseName<ProtocolCase>);

TEST_F(ServerLogsTest, ShowMsnLimitsTheReportButNotTheLog) {
    directory_.write("win.ini", "[Telvanta]\r\nShowMSN=47;11\r\n");
    server::ServerLogs writer = logs();
    for (const std::string number : {"4711", "1122", "2247"}) {
        ChannelRecord& record = incoming("30" + number);
        record.calledNumber = called(number);
        writer.logIncomingCall(0, CallKind::Incoming);
    }
    ASSERT_EQ(report_.popups.size(), 2u);
    EXPECT_TRUE(report_.popups[0].starts_with("Anruf für Büro (4711)"));
    EXPECT_TRUE(report_.popups[1].starts_with("Anruf für  (1122)"));
    EXPECT_EQ(netbios_.userData(), (std::vector<std::string>{"sAPC1:4711: Anruf von 0304711",
                                                             "sAPC1:1122: Anruf von 0301122",
                                                             "sAPC1:2247: Anruf von 0302247"}))
        << "the LAN hears of calls this computer does not show";
    const std::string phoneLog = log("phone.log");
    EXPECT_EQ(std::count(phoneLog.begin(), phoneLog.end(), '\n'), 3);
}

TEST_F(ServerLogsTest, CallActionIsOfferedOrStartedAtOnce) {
    directory_.write("win.ini", "[Telvanta]\r\nAnrufAktion=/bin/true &NR\r\n");
    server::ServerLogs writer = logs();
    incoming();
    writer.logIncomingCall(0, CallKind::Incoming);
    ASSERT_EQ(report_.popups.size(), 1u);
    EXPECT_TRUE(report_.popups[0].ends_with("| \"/bin/true\" \"0301234567\"")) << report_.popups[0];

    directory_.write("win.ini", "[Telvanta]\r\nAnrufAktion=/bin/true &NR\r\nAnrufAktionAuto=1\r\n");
    clock_.advance(std::chrono::seconds(10));
    writer.logIncomingCall(0, CallKind::Incoming);
    ASSERT_EQ(report_.popups.size(), 2u);
    EXPECT_TRUE(report_.popups[1].ends_with("| ")) << "a started action is not offered";
}

TEST_F(ServerLogsTest, NoPopupWithoutTheCheckBoxAndNoFocusWhenSwitchedOff) {
    directory_.write("telvanta.ini", "[Common]\r\nServerGetFocus=0\r\n");
    server::ServerLogs writer = logs();
    incoming();
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(report_.frontRequests, 0);
    EXPECT_EQ(report_.popups.size(), 1u);
    report_.reporting = false;
    clock_.advance(std::chrono::seconds(10));
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(report_.popups.size(), 1u);
    EXPECT_EQ(netbios_.sent.size(), 2u) << "the LAN hears of every call";
}

struct RingCase {
    const char* name;
    const char* calledNumber;
    int listenMode;
    bool rings;
};

// No ring sound file lies in the working directory.
const RingCase kRingCases[] = {
    {"missing_ring_sound", "4711", server::kListenInOff, true},
    {"no_called_number", "", server::kListenInOff, true},
    {"listen_in_on", "4711", server::kListenInNoChannel, false},
};

class RingSound : public ServerLogsTest, public testing::WithParamInterface<RingCase> {};

// The sound output is a device that does not exist, named after the case: whether the
// server tried to sound anything shows in the player's last error.
TEST_P(RingSound, DefaultSoundRingsWhenListenInIsOff) {
    const std::string device = std::string("telvanta_ring_") + GetParam().name;
    setenv("TELVANTA_AUDIO_DEVICE", device.c_str(), 1);
    listenIn_.setListenChannel(GetParam().listenMode);
    incoming().calledNumber =
        *GetParam().calledNumber ? called(GetParam().calledNumber) : PartyNumber();
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    ASSERT_EQ(report_.popups.size(), 1u);
    EXPECT_EQ(platform::lastSoundError().find(device) != std::string::npos, GetParam().rings)
        << platform::lastSoundError();
}

INSTANTIATE_TEST_SUITE_P(Cases, RingSound, testing::ValuesIn(kRingCases),
                         testing_support::caseName<RingCase>);

TEST_F(ServerLogsTest, LanTextsWithoutCallerNumberOrName) {
    server::ServerLogs writer = logs();
    ChannelRecord& record = incoming();
    record.callingNumber = PartyNumber();
    writer.logIncomingCall(0, CallKind::Incoming);
    incoming("89999999");
    clock_.advance(std::chrono::seconds(10));
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(netbios_.userData(),
              (std::vector<std::string>{"sAPC1:4711: Anruf", "sAPC1:4711: Anruf von 089999999"}));
}

TEST_F(ServerLogsTest, LanTextOfAKnownCallerInTheWorkstationsCodePage) {
    names::TelbookRecord mueller;
    mueller.name = "Müller";
    mueller.telephone = "0409999";
    directory_.write("telbook.dat", names::encodeTelbookRecord(mueller));
    server::ServerLogs writer = logs();
    incoming("409999");
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(netbios_.userData(),
              std::vector<std::string>{"sAPC1:4711: Anruf von M\x81ller (0409999)"});
}

struct OnwardCase {
    const char* name;
    const char* remoteNumber;
    const char* lanText;
};

const OnwardCase kOnwardCases[] = {
    {"caller_in_the_phone_book", "0301234567", "sAPC1:0401234: Verbinden von Hans"},
    {"caller_number_only", "0777", "sAPC1:0401234: Verbinden von 0777"},
    {"no_caller_number", "", "sAPC1:0401234: Verbinden"},
};

class OnwardLanText : public ServerLogsTest, public testing::WithParamInterface<OnwardCase> {};

TEST_P(OnwardLanText, NamesTheTargetAndTheCaller) {
    ChannelRecord& record = incoming();
    record.targetNumber = "0401234";
    record.remoteNumber = GetParam().remoteNumber;
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::ConnectedOnward);
    EXPECT_EQ(netbios_.userData(), std::vector<std::string>{GetParam().lanText});
}

INSTANTIATE_TEST_SUITE_P(Cases, OnwardLanText, testing::ValuesIn(kOnwardCases),
                         testing_support::caseName<OnwardCase>);

TEST_F(ServerLogsTest, CallConnectedOnwardOffersNoCallAction) {
    directory_.write("win.ini", "[Telvanta]\r\nAnrufAktion=/bin/true &NR\r\n");
    ChannelRecord& record = incoming();
    record.targetNumber = "0401234";
    record.remoteNumber = "0301234567";
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::ConnectedOnward);
    EXPECT_EQ(report_.popups,
              std::vector<std::string>{"Weiterverbinden zu  (0401234) | Hans (0301234567) | "});
}

TEST_F(ServerLogsTest, ConnectedCallLineWithDuration) {
    ChannelRecord& record = incoming();
    record.connectTime = {2026, 12, 13, 0, 17, 0, 0, 0};
    record.connectTick = 1;
    record.ownNumber = "4711";
    record.remoteNumber = "0301234567";
    record.activityList = "?_start,+@rec0001,";
    clock_.advance(std::chrono::milliseconds((75 * 60 + 3) * 1000 + 1));
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    EXPECT_EQ(log("telvanta.log"),
              "13.12.2026,17:00:00,75:03,4711,0301234567,?_start,+@rec0001,\r\n");
    EXPECT_EQ(report_.notificationRuns, 1);
    EXPECT_EQ(
        report_.popups,
        std::vector<std::string>{"Neue Nachricht auf dem Anrufbeantworter | Hans (0301234567) | "});
}

TEST_F(ServerLogsTest, NewMessagePopupOffersTheCallActionAndFollowsTheFocusRule) {
    // The action ran with the incoming call already; with the message it is offered again.
    directory_.write("win.ini", "[Telvanta]\r\nAnrufAktion=/bin/true &NR\r\nAnrufAktionAuto=1\r\n");
    ChannelRecord& record = incoming();
    record.connectTick = 1;
    record.remoteNumber = "0301234567";
    record.activityList = "?_start,+@rec0001,";
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    ASSERT_EQ(report_.popups.size(), 1u);
    EXPECT_EQ(report_.popups[0],
              "Neue Nachricht auf dem Anrufbeantworter | Hans (0301234567) | \"/bin/true\" "
              "\"0301234567\"");
    EXPECT_EQ(report_.frontRequests, 1);

    directory_.write("telvanta.ini", "[Common]\r\nServerGetFocus=0\r\n");
    writer.logCallEnd(0);
    EXPECT_EQ(report_.popups.size(), 2u);
    EXPECT_EQ(report_.frontRequests, 1);
}

TEST_F(ServerLogsTest, RemoteQueryAndOnwardConnectionLines) {
    ChannelRecord& record = incoming();
    clock_.advance(std::chrono::milliseconds(1));
    record.connectTick = clock_.tickCount();
    record.connectTime = {2026, 12, 13, 0, 18, 0, 0, 0};
    record.remoteQuery = true;
    record.remoteNumber = "0301234567";
    record.transferByte = 2;
    record.identified = true;
    record.userNumber = "0012345";
    record.targetNumber = "0409999";
    record.onwardConnectTick = 1 + 30000;
    record.onwardConnectTime = {2026, 12, 13, 0, 18, 0, 30, 0};
    clock_.advance(std::chrono::seconds(90));
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    EXPECT_EQ(log("telvanta.log"),
              "13.12.2026,18:00:00,01:30,R4711,0301234567,\r\n"
              "13.12.2026,18:00:30,01:00,V#12345,0409999,\r\n");
}

TEST_F(ServerLogsTest, CallThatNeverConnectedIsLoggedOnlyWhenTheServerActed) {
    ChannelRecord& record = incoming();
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    EXPECT_EQ(log("telvanta.log"), "");
    record.activeSide = true;
    record.reason = 0x34BB;
    writer.logCallEnd(0);
    EXPECT_EQ(log("telvanta.log"),
              "13.12.2026,18:04:09,00:00,R0301234567,4711,!! 34BB(Gegenstellen-Endgerät ist "
              "besetzt),\r\n");
}

TEST_F(ServerLogsTest, CallLogSwitchedOffWritesNothingButStillNotifies) {
    ChannelRecord& record = incoming();
    record.connectTick = 1;
    record.callProfile.callLog = false;
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    EXPECT_EQ(log("telvanta.log"), "");
    EXPECT_EQ(report_.notificationRuns, 1);
}

struct DialCase {
    const char* name;
    server::DialogueState state;
    server::DialogueStep step;
    std::uint32_t transferState;
    const char* outcome;
    bool finished;
};

const DialCase kDialCases[] = {
    {"connected_onward", server::DialogueState::ConnectingOnward, {}, 4, "OK", true},
    {"onward_broken", server::DialogueState::ConnectingOnward, {}, 2, "abgebrochen", false},
    {"operator_unreachable", server::DialogueState::CallBack, server::CallBackStep::NotAnswered, 0,
     "Operator nicht erreichbar (3490:aufgelegt)", false},
    {"cancelled", server::DialogueState::CallBack, server::CallBackStep::Announcement, 0,
     "abgebrochen;Ende", true},
    {"target_unreachable_end", server::DialogueState::CallBack,
     server::CallBackStep::TargetUnreachable, 0,
     "Ziel nicht erreichbar (34BB:Gegenstellen-Endgerät ist besetzt); Ende", true},
    {"target_busy", server::DialogueState::CallBack, server::CallBackStep::RetryAccepted, 0,
     "Ziel nicht erreichbar (34BB:Gegenstellen-Endgerät ist besetzt)", false},
};

class DialResult : public ServerLogsTest, public testing::WithParamInterface<DialCase> {
protected:
    // The call-back of the case as it ends.
    ChannelRecord& endingCallBack() {
        const DialCase& c = GetParam();
        ChannelRecord& record = channels_[0];
        record.state = c.state;
        record.returnState = server::DialogueState::CallBack;
        record.step = c.step;
        record.transferState = c.transferState;
        record.reason = 0x3490;
        record.resultCode = 0x34BB;
        record.callBackNumber = "0301234567";
        record.dialledNumber = "0409999";  // the target, once a consultation call was dialled
        record.targetNumber = "0409999";
        record.jobStation = "BUERO";
        record.activeSide = true;
        return record;
    }
};

TEST_P(DialResult, OutcomeAndJob) {
    const DialCase& c = GetParam();
    endingCallBack();
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);  // a call-back goes to the dial log
    EXPECT_EQ(log("dial.log"),
              std::string("13.12.2026,18:04,0301234567,0409999,BUERO,") + c.outcome + "\r\n");
    EXPECT_EQ(log("telvanta.log"), "");
    EXPECT_EQ(report_.settled, std::vector<bool>{c.finished});
}

TEST_P(DialResult, JobIsSettledWithTheCallLogOff) {
    endingCallBack().callProfile.callLog = false;
    server::ServerLogs writer = logs();
    writer.logCallEnd(0);
    EXPECT_EQ(log("dial.log"), "");
    EXPECT_EQ(log("telvanta.log"), "");
    EXPECT_EQ(report_.settled, std::vector<bool>{GetParam().finished});
}

// The held call of a transfer may end first and settle the call-back; the end of the call
// itself then changes nothing.
TEST_P(DialResult, CallBackIsSettledOnce) {
    endingCallBack();
    server::ServerLogs writer = logs();
    writer.logDialResult(0);
    writer.logCallEnd(0);
    const std::string dialLog = log("dial.log");
    EXPECT_EQ(std::count(dialLog.begin(), dialLog.end(), '\n'), 1) << dialLog;
    EXPECT_EQ(report_.settled, std::vector<bool>{GetParam().finished});
}

INSTANTIATE_TEST_SUITE_P(Cases, DialResult, testing::ValuesIn(kDialCases),
                         testing_support::caseName<DialCase>);

TEST_F(ServerLogsTest, UnwritableLogIsSkippedAndTheReportStillRuns) {
    directory_.write("phone.log/blocker", "x");  // a directory where the log should be
    incoming();
    server::ServerLogs writer = logs();
    writer.logIncomingCall(0, CallKind::Incoming);
    EXPECT_EQ(report_.popups.size(), 1u);
}

TEST(LogFormats, DateTimeAndDuration) {
    EXPECT_EQ(server::logDateTime({1999, 3, 7, 0, 18, 4, 9, 0}), "07.03.1999,18:04:09,");
    EXPECT_EQ(server::dialLogDateTime({1999, 3, 7, 0, 18, 4, 9, 0}), "07.03.1999,18:04,");
    EXPECT_EQ(server::logDuration((75 * 60 + 3) * 1000), "75:03,");
    EXPECT_EQ(server::logDuration(999), "00:00,");
    EXPECT_EQ(server::logDuration(150ull * 60 * 1000), "150:00,");
}

}  // namespace
