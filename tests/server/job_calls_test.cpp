// What the jobs do on the simulated exchange: a notification call that tells the user of
// the new message, an unanswered one that waits for its next try, the mail with the message
// to a user notified by e-mail (a real SMTP server on 127.0.0.1), and call-backs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "names/call_jobs.h"
#include "names/job_file.h"
#include "names/mail_notification_jobs.h"
#include "names/message_jobs.h"
#include "names/names_facade.h"
#include "names/telbook_record.h"
#include "pcmconv/pcm_to_wav.h"
#include "platform/case_insensitive_path.h"
#include "platform/logger.h"
#include "platform/text_file.h"
#include "server/capi/capi_texts.h"
#include "sim/answer_policy.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/smtp_test_server.h"
#include "tests/support/udp_listener.h"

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
    }
    void TearDown() override {
        EngineFixture::TearDown();
        unsetenv("TELVANTA_NETBIOS_TARGET");
    }

    // The server tells the LAN (target pc1) through a workstation's listener on the loopback
    // interface; before the start.
    void listenOnTheLan() {
        ASSERT_TRUE(workstation_.valid());
        setenv("TELVANTA_NETBIOS_TARGET", workstation_.address().c_str(), 1);
        installation_.write("win.ini", "[Telvanta]\r\nNetBios=pc1\r\n");
    }
    // The text of the next datagram, while the main loop runs.
    std::string nextLanText() {
        std::optional<std::vector<std::uint8_t>> datagram;
        if (!eventually([&] {
                datagram = workstation_.receiveWaiting();
                return datagram.has_value();
            })) {
            return "(nothing)";
        }
        return testing_support::datagramUserData(*datagram);
    }

    void keys(int call, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }
    // Runs the main loop without letting the clock move: no pause runs out meanwhile.
    bool until(const std::function<bool()>& condition) {
        return loop_.runUntil(condition, std::chrono::seconds(10));
    }
    // The server's one-second timer until the slow pass has run once.
    void slowPass() {
        for (int tick = 0; tick < server::ServerEngine::kSlowPassEvery; ++tick) {
            engine().timerTick();
        }
    }

    // Call profiles with mailboxes, a long start announcement (keys arrive while it plays),
    // and the prompts of a message for a user and of a login.
    void offerMailboxes() {
        installation_.write(
            "telvanta.ini",
            "[Common]\r\nMSNAllProf=Standard\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
            "[Time-Profiles]\r\nStandard=standard\r\n[Call-Profiles]\r\nStandard=1\r\n"
            "[CallProfile Standard]\r\nON=1\r\nVoiceMail=1\r\nRECON=0\r\n"
            "WAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\nMINRECTIME=2\r\nRECTIME=60\r\n"
            "Protokoll=An\r\n");
        installation_.write("start.pcm", "PCMa?????" + std::string(40 * 2048, '\x55'));
        for (const char* prompt : {"usrnr1", "usrnr2", "msg", "pin", "tnx"}) {
            installation_.write(std::string("intern/TV") + prompt + ".pcm",
                                "PCMa?????" + std::string(2048, '\x77'));
        }
    }

    // A caller leaves `user` a message of three seconds ('1' and the user's number) and
    // hangs up; `path` is the kept message, `message` what it holds after its header.
    void leaveMessageFor(const std::string& user, std::string& path, std::string& message) {
        const int caller = placeIncomingCall();
        ASSERT_TRUE(eventually(
            [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
        keys(caller, "1");
        ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::NumberEntry; }));
        keys(caller, user);
        ASSERT_TRUE(
            eventually([&] { return channel().state == server::DialogueState::Recording; }));
        ASSERT_TRUE(eventually([&] { return channel().sendRing.outstanding() == 0; }));
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.playAudio(caller, testing_support::callerVoice(3.0)).ok;
        }));
        const std::string recording = channel().recordPath;
        ASSERT_TRUE(eventually([&] {
            return platform::readFileBytes(recording).value_or("").size() >= 9 + 2 * 8000;
        }));
        EXPECT_EQ(channel().state, server::DialogueState::Recording)
            << "still recording the caller";
        ASSERT_TRUE(onExchange(
            [&](sim::Exchange& exchange) { return exchange.hangUp(caller, 0x3490).ok; }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
        const std::vector<std::string> kept =
            platform::listMatching(engine().store().mailDirectory() + user + "*.pcm");
        ASSERT_EQ(kept.size(), 1u) << log("telvanta.log");
        path = kept.front();
        message = platform::readFileBytes(path).value_or("").substr(9);
        ASSERT_GE(message.size(), 2u * 8000) << "two seconds of the caller's voice at least";
        EXPECT_NE(log("telvanta.log").find(",4711,0301234567,?_start,+@" + user + "100,"),
                  std::string::npos)
            << log("telvanta.log");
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
    testing_support::UdpListener workstation_;
};

TEST_F(JobCalls, NotificationCallTellsTheUserOfTheNewMessage) {
    installation_.write("mail/00042001.pcm", "PCMa00042" + std::string(4000, '\x44'));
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
    installation_.write("mail/00042001.pcm", "PCMa00042" + std::string(4000, '\x44'));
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

// The job names its own announcement as job lines write paths, with '\' and in any case;
// the person called hears it.
TEST_F(JobCalls, AnnouncementNamedWithBackslashesIsPlayed) {
    const std::string announcement(2048, '\x27');
    installation_.write("Ansagen/wecker.pcm", "PCMa?????" + announcement);
    start();
    installation_.write("call.job", "3,00.00.0000 00:00,0171555,Alarm,ANSAGEN\\wecker.pcm\r\n");
    ASSERT_TRUE(engine().jobs().callJobs().processCallJobs());
    ASSERT_TRUE(eventually([&] { return channel().connectTick != 0; }));
    const int call = lastCall();
    EXPECT_TRUE(eventually([&] { return heard(call).find(announcement) != std::string::npos; }))
        << "heard " << heard(call).size() << " bytes";
    EXPECT_TRUE(channel().inUse) << "the call goes on after the announcement";
}

// From the message to the call that tells of it: a caller leaves Anna a message; when the
// call ends, the slow pass calls her notification number. She hears "mail.pcm", logs in
// with '3', her number and PIN, and hears the message as it was recorded.
TEST_F(JobCalls, MessageLeftOnTheLineIsToldByACallToTheNotificationNumber) {
    offerMailboxes();
    installation_.write("MAIL/id00042.pcm", "PCMa00042" + std::string(2048, '\x45'));
    start();
    std::string path;
    std::string message;
    ASSERT_NO_FATAL_FAILURE(leaveMessageFor("00042", path, message));
    EXPECT_EQ(log("call.job"), "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n");

    slowPass();
    ASSERT_TRUE(until([&] { return channel().inUse; })) << "the slow pass dialled";
    ASSERT_TRUE(eventually([&] { return channel().connectTick != 0; }));
    EXPECT_EQ(onExchange([](sim::Exchange& e) { return e.dialledNumbers(); }),
              std::vector<std::string>{"0171555"});
    const int anna = lastCall();
    EXPECT_TRUE(log("call.job").starts_with("0,")) << "answered: the job is done";
    ASSERT_TRUE(until([&] { return heard(anna).size() >= mailPrompt_.size(); }));
    EXPECT_TRUE(heard(anna).starts_with(mailPrompt_)) << "she hears of the new message first";
    keys(anna, "3");
    ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::NumberEntry; }));
    keys(anna, "00042");
    ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::PinEntry; }));
    keys(anna, "1234");
    // The player reads the file in pieces of 128 bytes; a shorter rest is not sent.
    const std::string played = message.substr(0, message.size() - message.size() % 128);
    ASSERT_TRUE(until([&] { return heard(anna).find(played) != std::string::npos; }))
        << "she hears the message";
    EXPECT_GT(heard(anna).find(played), mailPrompt_.size());
    EXPECT_NE(message.find(testing_support::callerVoice(1.0).substr(0, 4000)), std::string::npos)
        << "the message is the caller's voice";
    engine().control().hangUp(0);
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_NE(log("telvanta.log").find(",R#00042,0171555,"), std::string::npos)
        << log("telvanta.log");
}

// A message for a user notified by e-mail goes out as a mail with the message attached as
// WAV. The mail server is down at the first try: the mail waits, and once the server is back
// and the retry delay has passed, exactly one mail arrives.
TEST_F(JobCalls, MessageForAMailUserArrivesAsWavOnceTheMailServerIsUp) {
    names::TelbookRecord otto;
    otto.name = "Otto";
    otto.userNumber = "00007";
    otto.pin = "1";
    otto.notificationKind = names::NotificationKind::Mail;
    names::TelbookRecord meier;
    meier.name = "Meier";
    meier.telephone = "0301234567";
    installation_.write("telbook.dat",
                        names::encodeTelbookRecord(otto) + names::encodeTelbookRecord(meier));
    installation_.write("mailadr.ini", "[Adressen]\r\n00007=otto@example.org\r\n");
    offerMailboxes();
    testing_support::SmtpTestServer smtp(installation_.path());
    const platform::ProfileFile settingsFile(installation_.file("telvanta.ini"));
    ASSERT_TRUE(settingsFile.writeString("Mail", "Server", "127.0.0.1"));
    ASSERT_TRUE(settingsFile.writeString("Mail", "Port", std::to_string(smtp.port())));
    ASSERT_TRUE(settingsFile.writeString("Mail", "Absender", "telvanta@example.org"));
    start();
    std::string path;
    std::string message;
    ASSERT_NO_FATAL_FAILURE(leaveMessageFor("00007", path, message));
    const names::JobFile mailJobs(installation_.file("vmail.job"));
    ASSERT_EQ(mailJobs.lines().size(), 1u);

    slowPass();
    names::waitForMailNotificationJob();
    EXPECT_NE(std::find(notices_.statusTexts.begin(), notices_.statusTexts.end(), "Mail-Aufträge"),
              notices_.statusTexts.end());
    ASSERT_EQ(mailJobs.lines().size(), 1u) << "kept while the mail server is down";
    EXPECT_TRUE(mailJobs.lines().front().starts_with("2,")) << mailJobs.lines().front();
    EXPECT_NE(log("mail.log").find(",Fehler: "), std::string::npos) << log("mail.log");

    ASSERT_TRUE(smtp.start()) << "aiosmtpd did not start";
    clock_.advance(std::chrono::minutes(10));
    slowPass();
    names::waitForMailNotificationJob();
    EXPECT_EQ(smtp.parsed(installation_.file("received.wav")),
              "1\nNeue Nachricht für Otto von Meier \"0301234567\"\n<otto@example.org>\n"
              "nachricht.wav audio/wav\n");
    const std::string wav = installation_.read("received.wav");
    EXPECT_EQ(wav.size(), 44 + message.size()) << "the message's length";
    ASSERT_EQ(pcmconv::convertPcmToWav(installation_.file("expected.wav"), path),
              pcmconv::PcmToWavResult::Converted);
    EXPECT_TRUE(wav == installation_.read("expected.wav")) << "the message as WAV";
    EXPECT_TRUE(mailJobs.lines().empty()) << "sent: done";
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

// Sending an SMS may take minutes, while the watchdog wants a heartbeat every tick: the
// slow pass hands the job to the names library's sender and the ticks go on. The sending
// command here waits until the test lets it end.
TEST_F(JobCalls, SendingJobDoesNotHoldTheTick) {
    installation_.write("send", "#!/bin/sh\nwhile [ ! -f \"" + installation_.file("go") +
                                    "\" ]; do sleep 0.02; done\n");
    chmod(installation_.file("send").c_str(), 0755);
    ASSERT_TRUE(platform::ProfileFile(installation_.file("telvanta.ini"))
                    .writeString("Jobs", "SMSCommand", installation_.file("send")));
    start();
    ASSERT_TRUE(
        names::createSmsJob("0171555", "", "00042", "", installation_.path(), names::kAtOnce));
    const int ticksBefore = program_.ticks;
    slowPass();
    slowPass();
    EXPECT_EQ(program_.ticks, ticksBefore + 2 * server::ServerEngine::kSlowPassEvery);
    EXPECT_NE(std::find(notices_.statusTexts.begin(), notices_.statusTexts.end(), "SMS-Aufträge"),
              notices_.statusTexts.end());
    EXPECT_EQ(log("sms.log"), "") << "still sending";
    EXPECT_EQ(names::JobFile(installation_.file("sms.job")).lines().size(), 1u);

    installation_.write("go", "");
    names::waitForSendingJobs();
    EXPECT_NE(log("sms.log").find(",OK,"), std::string::npos) << log("sms.log");
    EXPECT_TRUE(names::JobFile(installation_.file("sms.job")).lines().empty());
}

// The call-back's target is busy: the person called is taken back, the job's station hears
// why, and the person hears "retry.pcm"; '1' asks for another try, silence ends the job.
struct UnreachableTargetCase {
    const char* name;
    const char* keys;     // what the person called types after "retry.pcm"
    const char* outcome;  // the end of the dial log's line
    const char* line;     // the start of the job's line afterwards
};

const UnreachableTargetCase kUnreachableTargets[] = {
    {"silence_ends_the_job", "",
     "Ziel nicht erreichbar (34BB:Gegenstellen-Endgerät ist besetzt); Ende\r\n", "0,"},
    {"key_1_asks_for_another_try", "1",
     "Ziel nicht erreichbar (34BB:Gegenstellen-Endgerät ist besetzt)\r\n", "2,"},
};

class UnreachableTarget : public JobCalls,
                          public testing::WithParamInterface<UnreachableTargetCase> {};

TEST_P(UnreachableTarget, TellsTheStationAndLogsTheTargetsReason) {
    const UnreachableTargetCase& c = GetParam();
    const std::string retryPrompt(2048, '\x31');
    installation_.write("intern/TVretry.pcm", "PCMa?????" + retryPrompt);
    installation_.write("intern/TVerror.pcm", "PCMa?????" + std::string(2048, '\x33'));
    installation_.write("intern/TVtnx.pcm", "PCMa?????" + std::string(2048, '\x35'));
    ASSERT_NO_FATAL_FAILURE(listenOnTheLan());
    start();
    EXPECT_EQ(nextLanText(), "sAPC1:Neustart des Telvanta-Servers ok");
    onExchange([](sim::Exchange& e) {
        e.setAnswerPolicy("0302222", *sim::parseAnswerPolicy("busy 34BB"));
        return 0;
    });
    installation_.write("dial.job", "3,00.00.0000 00:00,0301111,0302222,x,0PC2\r\n");
    ASSERT_TRUE(engine().jobs().runCallBackJobs());
    EXPECT_EQ(nextLanText(), "sAPC2:Verbindungsaufbau f\x81r Sie mit 0302222 ()");
    ASSERT_TRUE(eventually([&] { return channel().connectTick != 0; }));
    const int person = lastCall();

    ASSERT_TRUE(eventually([&] {
        return channel().state == server::DialogueState::CallBack &&
               server::isStep(channel().step, server::CallBackStep::TargetUnreachable);
    }));
    EXPECT_EQ(nextLanText(), "sAPC2:Nicht erreichbar (34BB:" +
                                 names_facade::ansiToIbm(server::capiInfoText(0x34BB)) + ")");
    ASSERT_TRUE(until([&] { return heard(person).find(retryPrompt) != std::string::npos; }));
    if (*c.keys != '\0') {
        keys(person, c.keys);
        ASSERT_TRUE(until(
            [&] { return server::isStep(channel().step, server::CallBackStep::RetryAccepted); }));
    }
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_NE(log("dial.log").find(",0301111,0302222,0PC2," + std::string(c.outcome)),
              std::string::npos)
        << log("dial.log");
    EXPECT_TRUE(log("dial.job").starts_with(c.line)) << log("dial.job");
}

INSTANTIATE_TEST_SUITE_P(CallBacks, UnreachableTarget, testing::ValuesIn(kUnreachableTargets),
                         testing_support::caseName<UnreachableTargetCase>);

}  // namespace
