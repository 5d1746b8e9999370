// Calls the jobs place, on the simulated exchange: a notification call that tells the user
// of the new message, an unanswered one that waits for its next try, and call-backs.
#include <gtest/gtest.h>

#include "names/call_jobs.h"
#include "names/telbook_record.h"
#include "platform/logger.h"
#include "tests/server/engine_fixture.h"

namespace {

class JobCalls : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The engine with its own job processing, so that the call log settles the jobs.
        engine_.reset();
        engine_ = std::make_unique<server::ServerEngine>(settings::locateInstallation(), clock_,
                                                         loop_, notices_, report_, program_);
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "00042";
        anna.pin = "1234";
        anna.notificationNumber = "0171555";
        anna.notificationKind = names::NotificationKind::Call;
        installation_.write("telbook.dat", names::encodeTelbookRecord(anna));
        installation_.write("intern/TVmail.pcm", "PCMa?????" + mailPrompt_);
        installation_.write("intern/TVwait.pcm", "PCMa?????" + waitPrompt_);
        installation_.write("mail/00042001.pcm", "PCMa00042" + std::string(4000, '\x44'));
    }

    std::string heard(int call) {
        return onExchange(
            [&](sim::Exchange& exchange) { return exchange.call(call)->receivedAudio; });
    }
    int lastCall() {
        return onExchange([](sim::Exchange& exchange) { return exchange.callNumbers().back(); });
    }

    const std::string mailPrompt_ = std::string(2048, '\x21');
    const std::string waitPrompt_ = std::string(2048, '\x23');
};

TEST_F(JobCalls, NotificationCallTellsTheUserOfTheNewMessage) {
    start();
    ASSERT_TRUE(names::createCallJob("0171555", "00042", installation_.path(), names::kAtOnce));
    ASSERT_TRUE(engine().jobs().callJobs().processCallJobs());
    ASSERT_TRUE(eventually([&] { return channel().connectTick != 0; }));
    EXPECT_EQ(onExchange([](sim::Exchange& e) { return e.dialledNumbers(); }),
              std::vector<std::string>{"0171555"});
    EXPECT_EQ(log("call.job"), "0,05.01.2026 12:00,0171555,MAIL\\00042*.pcm\r\n")
        << "answered: the job is done";
    const int call = lastCall();
    ASSERT_TRUE(eventually([&] { return heard(call).size() >= mailPrompt_.size(); }));
    EXPECT_TRUE(heard(call).starts_with(mailPrompt_)) << "the user hears of new messages first";
    engine().control().hangUp(0);
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_NE(log("telvanta.log").find(",R#00042,0171555,"), std::string::npos)
        << log("telvanta.log");
}

TEST_F(JobCalls, BusyNotificationIsTriedAgainAfterThePause) {
    start();
    onExchange([](sim::Exchange& e) {
        e.setAnswerPolicy("0171555", *sim::parseAnswerPolicy("busy 34BB"));
        return 0;
    });
    ASSERT_TRUE(names::createCallJob("0171555", "00042", installation_.path(), names::kAtOnce));
    ASSERT_TRUE(engine().jobs().callJobs().processCallJobs());
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_EQ(log("call.job"), "2,05.01.2026 12:40,0171555,MAIL\\00042*.pcm\r\n");
    EXPECT_NE(log("telvanta.log").find("00:00,R#00042,0171555,!! 34BB("), std::string::npos)
        << log("telvanta.log");
}

TEST_F(JobCalls, AnsweredCallBackHearsWaitAndIsConnectedOnward) {
    platform::MemoryLogSink trace;
    platform::ScopedLogSink scoped(trace);
    platform::setMinimumLogLevel(platform::LogLevel::Trace);
    start();
    installation_.write("dial.job", "3,00.00.0000 00:00,0301111,0302222,x,0PC1\r\n");
    ASSERT_TRUE(engine().jobs().runCallBackJobs());
    EXPECT_EQ(log("dial.job"), "2,05.01.2026 13:01,0301111,0302222,x,0PC1\r\n");
    ASSERT_TRUE(
        eventually([&] { return trace.contains("dialogue", "CallBack -> ConnectingOnward"); }));
    EXPECT_TRUE(heard(lastCall()).starts_with(waitPrompt_));
    platform::setMinimumLogLevel(platform::LogLevel::Info);
}

TEST_F(JobCalls, UnansweredCallBackIsLoggedAndTriedAgainAfterItsDelay) {
    ASSERT_TRUE(platform::ProfileFile(installation_.file("telvanta.ini"))
                    .writeString("Common", "VoiceCallWait", "5"));
    start();
    onExchange([](sim::Exchange& e) {
        e.setAnswerPolicy("0301111", *sim::parseAnswerPolicy("ring"));
        return 0;
    });
    installation_.write("dial.job", "3,00.00.0000 00:00,0301111,0302222,x,120PC1\r\n");
    ASSERT_TRUE(engine().jobs().runCallBackJobs());
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_NE(log("dial.log").find(",0301111,0302222,120PC1,Operator nicht erreichbar ("),
              std::string::npos)
        << log("dial.log");
    // Attempts as the start left them; due 3 minutes after the end of the call.
    EXPECT_EQ(log("dial.job").substr(0, 19), "2,05.01.2026 12:03,") << log("dial.job");
}

}  // namespace
