// Calls answered by the whole engine: the answering machine, short messages, keys during
// the announcement, PIN entry and calls that end while ringing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_file.h"
#include "server/line/voice_coding.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

std::vector<std::string> messages(const std::string& mailDirectory) {
    return platform::listMatching(mailDirectory + "rec*.pcm");
}

class AnsweringMachine : public EngineFixture {
protected:
    // A call that is answered after the ring delay and reaches the recording.
    int callUntilRecording() {
        start();
        const int call = placeIncomingCall();
        EXPECT_TRUE(
            eventually([&] { return channel().state == server::DialogueState::Recording; }));
        // The start tone has been heard: from now on the caller's voice is recorded.
        EXPECT_TRUE(eventually([&] { return channel().sendRing.outstanding() == 0; }));
        return call;
    }

    void callerSpeaksAndHangsUp(int call, double seconds) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.playAudio(call, testing_support::callerVoice(seconds)).ok &&
                   exchange.hangUpAfterAudio(call, 0x3490).ok;
        }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    }
};

TEST_F(AnsweringMachine, MessageIsRecordedKeptAndLogged) {
    const int call = callUntilRecording();
    EXPECT_EQ(channel().profileName, "Standard");
    callerSpeaksAndHangsUp(call, 3.0);

    const std::vector<std::string> recorded = messages(engine().store().mailDirectory());
    ASSERT_EQ(recorded.size(), 1u) << log("telvanta.log");
    const std::string message = platform::readFileBytes(recorded.front()).value_or("");
    EXPECT_EQ(message.substr(0, 9), "PCMa?????");
    EXPECT_GE(message.size(), 9u + 2 * 8000) << "at least two seconds of the caller's voice";
    EXPECT_TRUE(platform::hasArchiveAttribute(recorded.front())) << "a new message is unheard";
    EXPECT_EQ(engine().store().countAnsweringMachineMessages(), 1);

    EXPECT_NE(log("phone.log").find(",4711,0301234567,1\r\n"), std::string::npos)
        << log("phone.log");
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find(",4711,0301234567,?_start,+@rec"), std::string::npos) << callLog;
    EXPECT_EQ(report_.notificationRuns, 1);
}

TEST_F(AnsweringMachine, ShortMessageIsDiscardedButTheCallLogged) {
    const int call = callUntilRecording();
    callerSpeaksAndHangsUp(call, 1.5);
    EXPECT_TRUE(messages(engine().store().mailDirectory()).empty());
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find(",4711,0301234567,?_start,\r\n"), std::string::npos) << callLog;
}

// The server stops (SIGTERM) while a caller speaks: no DISCONNECT_IND will be handled any
// more, yet the call ends like any other: its message is kept and it is logged.
TEST_F(AnsweringMachine, StopDuringARecordingKeepsTheMessageAndLogsTheCall) {
    const int call = callUntilRecording();
    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok;
    }));
    const std::string path = channel().recordPath;
    ASSERT_TRUE(eventually(
        [&] { return platform::readFileBytes(path).value_or("").size() >= 9 + 2 * 8000; }));
    engine().stop();
    EXPECT_FALSE(channel().inUse);
    EXPECT_EQ(messages(engine().store().mailDirectory()).size(), 1u);
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find(",4711,0301234567,?_start,+@rec"), std::string::npos) << callLog;
}

// The disk fills up while the caller speaks (the recording now writes to /dev/full): the
// message, only its header so far, is removed, the full disk is said once, and the caller
// hears the error prompt before the server hangs up.
TEST_F(AnsweringMachine, FullDiskDuringARecordingIsToldToTheCallerBeforeTheHangUp) {
    const std::string errorPrompt(2048, '\x33');
    installation_.write("intern/TVerror.pcm", "PCMa?????" + errorPrompt);
    const int call = callUntilRecording();
    const std::string path = channel().recordPath;
    channel().recordFile.reset(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(channel().recordFile);
    std::setvbuf(channel().recordFile.get(), nullptr, _IONBF, 0);

    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok;
    }));
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));

    EXPECT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.call(call)->receivedAudio.ends_with(errorPrompt);
    })) << "the caller heard the error prompt to its end";
    EXPECT_TRUE(onExchange([&](sim::Exchange& exchange) {
        const auto& sent = exchange.call(call)->messages;
        return std::find(sent.begin(), sent.end(), "<- DISCONNECT_B3_REQ") != sent.end();
    })) << "the server hung up";
    EXPECT_FALSE(platform::resolveExistingPath(path).has_value());
    EXPECT_EQ(
        std::count(notices_.statusTexts.begin(), notices_.statusTexts.end(), "Festplatte voll"), 1);
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find(",4711,0301234567,?_start,\r\n"), std::string::npos) << callLog;
}

TEST_F(AnsweringMachine, CallerGivingUpWhileRingingIsLoggedOnlyInThePhoneLog) {
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually([&] { return channel().state == server::DialogueState::Ringing; }));
    ASSERT_TRUE(
        onExchange([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_FALSE(log("phone.log").empty());
    EXPECT_EQ(log("telvanta.log"), "");
}

TEST_F(AnsweringMachine, HashSkipsTheAnnouncement) {
    installation_.write("start.pcm", "PCMa?????" + std::string(20 * 2048, '\x55'));  // 5 seconds
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.sendDtmf(call, "#", sim::DtmfPath::InBand).ok;
    }));
    EXPECT_TRUE(eventually([&] { return channel().state == server::DialogueState::Recording; }, 2));
}

TEST_F(AnsweringMachine, CallNotForSpeechIsIgnored) {
    start();
    sim::IncomingCall fax;
    fax.from = "0301234567";
    fax.to = "4711";
    fax.cip = 17;
    std::string error;
    const int call =
        onExchange([&](sim::Exchange& exchange) { return exchange.placeCall(fax, error); });
    ASSERT_GT(call, 0) << error;
    EXPECT_TRUE(eventually([&] {
        return onExchange([&](sim::Exchange& exchange) { return exchange.call(call)->state; }) ==
               sim::CallState::Cleared;
    }));
    EXPECT_FALSE(channel().inUse);
}

class Mailbox : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        names::TelbookRecord user;
        user.name = "Anna";
        user.userNumber = "12345";
        user.pin = "4711";
        installation_.write("telbook.dat", names::encodeTelbookRecord(user));
        installation_.write("telvanta.ini", installation_.read("telvanta.ini") + "VoiceMail=1\r\n");
        // A long announcement, so that keys arrive while it plays.
        installation_.write("start.pcm", "PCMa?????" + std::string(40 * 2048, '\x55'));
    }

    void keys(int call, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }
};

TEST_F(Mailbox, LoginWithUserNumberAndPinIdentifiesTheCaller) {
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
    keys(call, "3");
    ASSERT_TRUE(
        eventually([&] { return channel().state == server::DialogueState::NumberEntry; }, 3));
    keys(call, "12345");
    ASSERT_TRUE(eventually([&] { return channel().state == server::DialogueState::PinEntry; }, 3));
    EXPECT_EQ(channel().userNumber, "12345");
    keys(call, "4711");
    ASSERT_TRUE(eventually([&] { return channel().identified; }, 3));
    EXPECT_NE(channel().activityList.find("%_12345,"), std::string::npos);
    EXPECT_EQ(channel().dtmfDisplay.substr(channel().dtmfDisplay.size() - 4), "****")
        << "the PIN is never shown";
}

TEST_F(Mailbox, ThirdWrongPinHangsUp) {
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
    keys(call, "312345");
    ASSERT_TRUE(eventually([&] { return channel().state == server::DialogueState::PinEntry; }, 3));
    keys(call, "111");
    ASSERT_TRUE(eventually([&] { return channel().digits == "111"; }, 3));
    EXPECT_EQ(channel().pinFailures, 0) << "a shorter entry is no failure";
    keys(call, "1");
    ASSERT_TRUE(eventually([&] { return channel().pinFailures == 1; }, 3));
    keys(call, "22223333");
    EXPECT_TRUE(eventually([&] { return !channel().inUse; }, 5));
}

TEST_F(Mailbox, UnknownUserHearsNoUser) {
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
    keys(call, "399999");
    ASSERT_TRUE(eventually(
        [&] {
            return channel().state == server::DialogueState::Announcement &&
                   server::isStep(channel().step, server::AnnouncementStep::Greeting);
        },
        3));
    EXPECT_NE(channel().activityList.find("!_nouser,"), std::string::npos)
        << channel().activityList;
}

}  // namespace
