// The job processing on fakes of the line, the profiles and the dialogue, with a fake
// clock: due times, the in-place rewrites of call.job and dial.job, and the notification
// jobs a call leaves behind.
#include "server/jobs/job_processing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "server/capi/capi_texts.h"
#include "server/jobs/job_lines.h"
#include "tests/server/recording_netbios.h"
#include "tests/server/recording_notices.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

class FakeOutgoingLine final : public server::OutgoingLine {
public:
    explicit FakeOutgoingLine(server::ChannelTable& channels) : channels_(channels) {}
    server::ChannelIndex dialOut(const std::string& number) override {
        dialled.push_back(number);
        if (busy) {
            return -1;
        }
        channels_[0].resetForAllocation();
        channels_[0].inUse = true;
        return 0;
    }
    std::vector<std::string> dialled;
    bool busy = false;

private:
    server::ChannelTable& channels_;
};

class FakeProfiles final : public server::NotificationProfiles {
public:
    server::JobProfile notificationProfile(std::string_view,
                                           const platform::LocalTime&) const override {
        server::JobProfile profile{"Benachrichtigung", {}};
        profile.settings.answer = answer;
        return profile;
    }
    bool answer = true;
};

class FakeDialogue final : public server::OutgoingDialogue {
public:
    explicit FakeDialogue(server::ChannelTable& channels) : channels_(channels) {}
    void beginOutgoingCall(server::ChannelIndex channel, server::DialogueState state,
                           std::uint32_t ringMilliseconds) override {
        channels_[channel].state = state;
        ringMs = ringMilliseconds;
    }
    std::uint32_t ringMs = 0;

private:
    server::ChannelTable& channels_;
};

// Monday 05.01.2026, 12:00.
const platform::LocalTime kNoon{2026, 1, 5, 1, 12, 0, 0, 0};

class JobProcessingTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_WININI", installation_.file("win.ini").c_str(), 1);
        channels_.setChannelCount(1);
        names::initializeNames(installation_.path(), installation_.path(), installation_.path(),
                               installation_.file("telvanta.ini"));
        names::setNamesClock(&clock_);
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "00042";
        anna.pin = "1234";
        anna.notificationNumber = "0171555";
        anna.notificationKind = names::NotificationKind::Call;
        installation_.write("telbook.dat", names::encodeTelbookRecord(anna));
    }
    void TearDown() override { names::setNamesClock(nullptr); }

    // The clock moves on to the given time of the given day of January 2026.
    void setTime(int day, int hour, int minute) {
        const platform::LocalTime now = clock_.localTime();
        const long long minutesNow = ((now.day * 24LL) + now.hour) * 60 + now.minute;
        const long long minutesThen = ((day * 24LL) + hour) * 60 + minute;
        clock_.advance(std::chrono::minutes(minutesThen - minutesNow));
    }

    // The dialled call ended without being answered.
    void callNotAnswered() {
        channels_[0].connectTick = 0;
        jobs_.outgoingCallEnded(0);
        channels_[0].inUse = false;
    }

    std::string file(const std::string& name) const {
        return platform::resolveExistingPath(installation_.file(name)) ? installation_.read(name)
                                                                       : std::string("(none)");
    }

    TemporaryDirectory installation_;
    platform::FakeClock clock_{kNoon};
    server::ChannelTable channels_;
    FakeOutgoingLine line_{channels_};
    FakeProfiles profiles_;
    FakeDialogue dialogue_{channels_};
    testing_support::RecordingNetbios netbios_;
    server::LanNotification lan_{platform::ProfileFile(installation_.file("win.ini")), netbios_};
    names::PhoneBook phoneBook_{installation_.file("telbook.dat")};
    testing_support::RecordingNotices notices_;
    server::JobProcessing jobs_{
        server::JobServices{channels_, line_, profiles_, dialogue_, lan_, phoneBook_, notices_,
                            clock_, platform::ProfileFile(installation_.file("telvanta.ini")),
                            installation_.path(), installation_.path()}};
};

// ---- Rewrites ------------------------------------------------------------------------------

struct RewriteCase {
    const char* name;
    const char* line;
    int attempts;
    const char* expected;
};

const RewriteCase kRewrites[] = {
    {"time_of_day", "3,07:30,0301234,Wecker00042", 2, "2,12:40,0301234,Wecker00042"},
    {"date_and_time", "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm,ansage.pcm", 0,
     "0,05.01.2026 12:40,0171555,MAIL\\00042*.pcm,ansage.pcm"},
    {"width_kept_with_zeros", "012,05.01.2026 09:00,0301,0302,,0PC,/a, b.pcm", 7,
     "007,05.01.2026 12:40,0301,0302,,0PC,/a, b.pcm"},
    {"cut_from_the_left", "9,05.01.2026 09:00,0301", 10, "0,05.01.2026 12:40,0301"},
    {"two_digit_time_of_day", "12,07:30,0301234,Wecker00042", 11, "11,12:40,0301234,Wecker00042"},
    {"unknown_form_becomes_a_date", "2,bald,0301234,Alarm", 1, "1,05.01.2026 12:40,0301234,Alarm"},
};

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, ChangesOnlyTheAttemptsAndTheDueTime) {
    const platform::LocalTime due{2026, 1, 5, 1, 12, 40, 0, 0};
    EXPECT_EQ(server::rewriteJobLine(GetParam().line, GetParam().attempts, due),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Jobs, RewriteTest, testing::ValuesIn(kRewrites),
                         testing_support::caseName<RewriteCase>);

// ---- Due times -----------------------------------------------------------------------------

struct DueCase {
    const char* name;
    const char* field;
    platform::LocalTime now;
    bool due;
};

const DueCase kDueCases[] = {
    {"time_of_day_one_minute_early", "07:30", {2026, 1, 5, 1, 7, 29, 59, 0}, false},
    {"time_of_day_reached", "07:30", {2026, 1, 5, 1, 7, 30, 0, 0}, true},
    {"time_of_day_later_hour", "07:30", {2026, 1, 5, 1, 8, 5, 0, 0}, true},
    {"time_of_day_next_day_before", "07:30", {2026, 1, 6, 2, 6, 59, 0, 0}, false},
    {"time_of_day_next_day_again", "07:30", {2026, 1, 6, 2, 7, 30, 0, 0}, true},
    {"date_before", "05.01.2026 11:59", kNoon, true},
    {"date_after", "05.01.2026 12:01", kNoon, false},
    {"date_next_year_earlier_day", "01.01.2027 00:00", kNoon, false},
    {"at_once", "00.00.0000 00:00", kNoon, true},
    {"other_form_at_once", "sofort", kNoon, true},
};

class DueTest : public testing::TestWithParam<DueCase> {};

TEST_P(DueTest, CallJobIsDueAsItsFieldSays) {
    EXPECT_EQ(server::isCallJobDue(GetParam().field, GetParam().now), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(Jobs, DueTest, testing::ValuesIn(kDueCases),
                         testing_support::caseName<DueCase>);

// ---- Call jobs -----------------------------------------------------------------------------

TEST_F(JobProcessingTest, WakeUpIsTakenAtItsMinuteAndAgainTheNextDay) {
    installation_.write("call.job", "3,07:30,0301234,Wecker00042\r\n");
    profiles_.answer = false;  // a wake-up rings whatever the profile says
    setTime(6, 7, 29);
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    setTime(6, 7, 30);
    ASSERT_TRUE(jobs_.callJobs().processCallJobs());
    EXPECT_EQ(line_.dialled, std::vector<std::string>{"0301234"});
    EXPECT_EQ(channels_[0].state, server::DialogueState::Notification);
    EXPECT_EQ(dialogue_.ringMs, 40000u);
    EXPECT_EQ(channels_[0].notifiedUser, "00042");
    EXPECT_TRUE(channels_[0].remoteQuery);
    callNotAnswered();
    EXPECT_EQ(file("call.job"), "2,08:10,0301234,Wecker00042\r\n");

    // A time of day comes back every day.
    setTime(7, 8, 9);
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    setTime(7, 8, 10);
    ASSERT_TRUE(jobs_.callJobs().processCallJobs());
    callNotAnswered();
    EXPECT_EQ(file("call.job"), "1,08:50,0301234,Wecker00042\r\n");
    EXPECT_EQ(line_.dialled.size(), 2u);
}

TEST_F(JobProcessingTest, AnsweredWakeUpIsFinishedAndTheEmptyListDeleted) {
    installation_.write("call.job", "2,07:30,0301234,Wecker00042\r\n");
    setTime(7, 7, 45);
    ASSERT_TRUE(jobs_.callJobs().processCallJobs());
    jobs_.callJobAnswered(0);
    EXPECT_EQ(file("call.job"), "0,07:45,0301234,Wecker00042\r\n");
    channels_[0].connectTick = 1;
    jobs_.outgoingCallEnded(0);
    EXPECT_EQ(file("call.job"), "0,07:45,0301234,Wecker00042\r\n") << "an answered call keeps it";
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    EXPECT_EQ(file("call.job"), "(none)");
}

TEST_F(JobProcessingTest, UnansweredNotificationIsRetriedAfterThePauseWithOneAttemptLess) {
    installation_.write("mail/00042001.pcm", "PCMa00042" + std::string(800, 'x'));
    installation_.write("call.job", "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n");
    ASSERT_TRUE(jobs_.callJobs().processCallJobs());
    EXPECT_FALSE(jobs_.callJobs().processCallJobs()) << "one notification call at a time";
    callNotAnswered();
    EXPECT_EQ(file("call.job"), "2,05.01.2026 12:40,0171555,MAIL\\00042*.pcm\r\n");
    setTime(5, 12, 39);
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    setTime(5, 12, 40);
    EXPECT_TRUE(jobs_.callJobs().processCallJobs());
    EXPECT_EQ(line_.dialled.size(), 2u);
}

TEST_F(JobProcessingTest, NotificationWaitsWhileItsProfileDoesNotAnswer) {
    installation_.write("mail/00042001.pcm", "PCMa00042" + std::string(800, 'x'));
    installation_.write("call.job", "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n");
    profiles_.answer = false;
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    EXPECT_TRUE(line_.dialled.empty());
    EXPECT_EQ(file("call.job"), "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n");
}

TEST_F(JobProcessingTest, NotificationOfDeletedMessagesIsFinishedWithoutACall) {
    installation_.write("call.job",
                        "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n"
                        "3,00.00.0000 00:00,0301234,Alarm\r\n");
    EXPECT_FALSE(jobs_.callJobs().processCallJobs()) << "the finished line ends the pass";
    EXPECT_EQ(file("call.job"),
              "0,05.01.2026 12:00,0171555,MAIL\\00042*.pcm\r\n"
              "3,00.00.0000 00:00,0301234,Alarm\r\n");
    EXPECT_TRUE(jobs_.callJobs().processCallJobs());
    EXPECT_EQ(line_.dialled, std::vector<std::string>{"0301234"});
}

TEST_F(JobProcessingTest, NoFreeChannelLeavesTheLineForTheNextPass) {
    installation_.write("call.job", "3,00.00.0000 00:00,0301234,Alarm\r\n");
    line_.busy = true;
    EXPECT_FALSE(jobs_.callJobs().processCallJobs());
    EXPECT_EQ(file("call.job"), "3,00.00.0000 00:00,0301234,Alarm\r\n");
}

TEST_F(JobProcessingTest, HousekeepingNamesTheCallJobsAndWaitsForACallOnTheLine) {
    installation_.write("call.job", "3,00.00.0000 00:00,0301234,Alarm\r\n");
    channels_[0].inUse = true;
    channels_[0].controller = 1;
    jobs_.runJobs();
    EXPECT_TRUE(line_.dialled.empty());
    channels_[0].inUse = false;
    jobs_.runJobs();
    EXPECT_EQ(line_.dialled.size(), 1u);
    EXPECT_EQ(notices_.statusTexts.back(), "Benachrichtigungen");
}

// ---- Call-back jobs ------------------------------------------------------------------------

TEST_F(JobProcessingTest, CallBackWithoutAnsweringProfileLosesTenAttempts) {
    installation_.write("dial.job", "12,00.00.0000 00:00,0301111,0302222,x,90PC1,/ansage.pcm\r\n");
    profiles_.answer = false;
    ASSERT_TRUE(jobs_.runCallBackJobs());
    EXPECT_EQ(file("dial.job"), "02,05.01.2026 13:01,0301111,0302222,x,90PC1,/ansage.pcm\r\n");
    EXPECT_EQ(line_.dialled, std::vector<std::string>{"0301111"});
    const server::ChannelRecord& record = channels_[0];
    EXPECT_EQ(record.state, server::DialogueState::CallBack);
    EXPECT_EQ(record.targetNumber, "0302222");
    EXPECT_EQ(record.notificationText, "/ansage.pcm");
    EXPECT_EQ(record.jobReference, 1);
    EXPECT_TRUE(record.remoteQuery);
}

struct SettleCase {
    const char* name;
    bool finished;
    const char* expected;
};

// The job's retry delay is 90 s: the call ends at 12:00:30, due again at 12:03:00.
const SettleCase kSettleCases[] = {
    {"finished", true, "0,05.01.2026 12:03,0301111,0302222,x,90PC1\r\n"},
    {"tried_again_after_the_retry_delay_and_a_minute", false,
     "2,05.01.2026 12:03,0301111,0302222,x,90PC1\r\n"},
};

class SettleTest : public JobProcessingTest, public testing::WithParamInterface<SettleCase> {};

TEST_P(SettleTest, CallBackOutcomeRewritesItsLine) {
    installation_.write("dial.job", "3,00.00.0000 00:00,0301111,0302222,x,90PC1\r\n");
    ASSERT_TRUE(jobs_.runCallBackJobs());
    clock_.advance(std::chrono::seconds(30));
    jobs_.settleCallBackJob(0, GetParam().finished);
    EXPECT_EQ(file("dial.job"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Jobs, SettleTest, testing::ValuesIn(kSettleCases),
                         testing_support::caseName<SettleCase>);

// The job's own station hears that its call-back is being set up, with the phone book's
// name of the target, and that the person called or the target could not be reached, with
// the reason; all in code page 850.
TEST_F(JobProcessingTest, CallBackTellsItsStationOnTheLan) {
    names::TelbookRecord mueller;
    mueller.name = "Müller";
    mueller.telephone = "0302222";
    installation_.write("telbook.dat", names::encodeTelbookRecord(mueller));
    installation_.write("win.ini", "[Telvanta]\r\nNetBios=pc1\r\n");
    lan_.start(std::chrono::hours(1));
    netbios_.sent.clear();
    installation_.write("dial.job", "3,00.00.0000 00:00,0301111,0302222,x,90PC2\r\n");
    ASSERT_TRUE(jobs_.runCallBackJobs());
    channels_[0].step = server::CallBackStep::NotAnswered;
    channels_[0].reason = 0x34A2;  // the person called was not reached
    jobs_.settleCallBackJob(0, false);
    channels_[0].resultCode = 0x34BB;  // the target was busy
    jobs_.callBackTargetUnreachable(0);
    const std::string reason = names::ansiToIbm(server::capiInfoText(0x34A2));
    const std::string result = names::ansiToIbm(server::capiInfoText(0x34BB));
    EXPECT_EQ(netbios_.userData(), (std::vector<std::string>{
                                       "sAPC2:Verbindungsaufbau f\x81r Sie mit 0302222 (M\x81ller)",
                                       "sAPC2:Nicht erreichbar (34A2:" + reason + ")",
                                       "sAPC2:Nicht erreichbar (34BB:" + result + ")"}));
}

TEST_F(JobProcessingTest, CallBackLinesNotDueYetOrMalformed) {
    installation_.write("dial.job",
                        "3,05.01.2026 12:30,0301111,0302222,x,0PC1\r\n"
                        "3,00.00.0000 00:00,0301111\r\n"
                        "3,00.00.0000 00:00,0303333,0304444,x,0PC2\r\n");
    EXPECT_FALSE(jobs_.runCallBackJobs()) << "the malformed line ends the pass";
    EXPECT_EQ(file("dial.job"),
              "3,05.01.2026 12:30,0301111,0302222,x,0PC1\r\n"
              "0,05.01.2026 12:01,0301111\r\n"
              "3,00.00.0000 00:00,0303333,0304444,x,0PC2\r\n");
    EXPECT_TRUE(jobs_.runCallBackJobs()) << "once finished it is passed over";
    EXPECT_EQ(line_.dialled, std::vector<std::string>{"0303333"});
}

// ---- Notification jobs at the end of a call ------------------------------------------------

struct NotificationCase {
    const char* name;
    const char* activityList;
    const char* expectedCallJob;
};

const NotificationCase kNotificationCases[] = {
    {"at_once", "?_start,+@00042001,", "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n"},
    {"delayed_after_a_failed_transfer", "?_start,>!0302222: Abbruch,+@00042001,",
     "3,05.01.2026 12:40,0171555,MAIL\\00042*.pcm\r\n"},
    {"two_messages_one_job", "+@00042001,?_start,+@00042002,",
     "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n"},
    {"played_message_is_no_new_one", "?@00042001,", "(none)"},
};

class NotificationTest : public JobProcessingTest,
                         public testing::WithParamInterface<NotificationCase> {};

TEST_P(NotificationTest, CreatesOneCallJobPerUser) {
    channels_[0].activityList = GetParam().activityList;
    channels_[0].remoteNumber = "0301234567";
    jobs_.createNotifications(0);
    EXPECT_EQ(file("call.job"), GetParam().expectedCallJob);
}

INSTANTIATE_TEST_SUITE_P(Jobs, NotificationTest, testing::ValuesIn(kNotificationCases),
                         testing_support::caseName<NotificationCase>);

TEST_F(JobProcessingTest, AnsweringMachineMessageIsAnnouncedAsMessageSays) {
    installation_.write("telvanta.ini", "[Common]\r\nMessage=Voice\r\nMessageNummer=0309999\r\n");
    channels_[0].activityList = "+@rec00001,";
    jobs_.createNotifications(0);
    EXPECT_EQ(file("call.job"), "3,00.00.0000 00:00,0309999,MAIL\\rec*.pcm\r\n");
}

TEST_F(JobProcessingTest, MailUserGetsAMailJobWithTheMessageAndTheCaller) {
    names::TelbookRecord otto;
    otto.name = "Otto";
    otto.userNumber = "00007";
    otto.pin = "1";
    otto.notificationKind = names::NotificationKind::Mail;
    installation_.write("telbook.dat", names::encodeTelbookRecord(otto));
    installation_.write("mailadr.ini", "[Adressen]\r\n00007=otto@example.org\r\n");
    // The message store's folder, as the server creates it.
    installation_.write("MAIL/00007001.pcm", "PCMa00007" + std::string(8000, '\x5a'));
    channels_[0].activityList = "+@00007001,";
    channels_[0].remoteNumber = "0301234567";
    jobs_.createNotifications(0);
    EXPECT_EQ(file("vmail.job"), "1,00.00.0000 00:00,otto@example.org,00007," +
                                     installation_.file("MAIL/00007001.pcm") +
                                     ", \"0301234567\"\r\n");
    EXPECT_EQ(file("call.job"), "(none)");
}

}  // namespace
