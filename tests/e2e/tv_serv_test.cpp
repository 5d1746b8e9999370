// The real tv_serv binary, headless or with its windows offscreen, against the simulated exchange
// without pacing: each test in a fresh installation with its own win.ini, HOME and loopback port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_file.h"
#include "platform/window_presence.h"
#include "sim/exchange_server.h"
#include "tests/e2e/tv_serv_fixture.h"
#include "tests/server/caller_voice.h"
#include "tests/support/udp_listener.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class TvServ : public e2e::TvServFixture {};

TEST_F(TvServ, MessageIsRecordedKeptAndLogged) {
    auto server = startServer();
    const int number = call();
    ASSERT_TRUE(untilRecording(number));
    speakAndHangUp(number, 3.0);
    ASSERT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,+@rec00001,\r\n"))
        << log("telvanta.log");
    EXPECT_NE(log("phone.log").find(",4711,0301234567,1\r\n"), std::string::npos);
    const std::string message = installation_.read("work/MAIL/rec00001.pcm");
    EXPECT_EQ(message.substr(0, 9), "PCMa?????");
    EXPECT_GE(message.size(), 9u + 2 * 8000);
    EXPECT_TRUE(platform::hasArchiveAttribute(installation_.file("work/MAIL/rec00001.pcm")));
    // The housekeeping pass (every eleven seconds while no call is active) counts it.
    EXPECT_TRUE(outputHolds("AB:1", 15s)) << installation_.read("tv_serv.log");
    EXPECT_EQ(server->terminate(), 0);
}

// A workstation on the LAN, here a loopback listener, hears of the call, though this
// computer shows only calls to 99. Before it, a restart is announced when the computer has
// run for more than a minute.
TEST_F(TvServ, CallIsAnnouncedToTheLan) {
    testing_support::UdpListener workstation;
    ASSERT_TRUE(workstation.valid());
    installation_.write("home/.config/telvanta/win.ini",
                        "[Telvanta]\r\nWorkDir=" + installation_.file("work") +
                            "\r\nNetBios=pc1\r\nShowMSN=99\r\n");
    auto server = startServer({"TELVANTA_NETBIOS_TARGET=" + workstation.address()});
    call();
    std::vector<std::string> texts;
    while (const auto datagram = workstation.receive()) {
        texts.push_back(testing_support::datagramUserData(*datagram));
        if (texts.back() != "sAPC1:Neustart des Telvanta-Servers ok") {
            break;
        }
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "sAPC1:4711: Anruf von 0301234567");
    EXPECT_EQ(server->terminate(), 0);
}

TEST_F(TvServ, TimeProfileSwitchesAtTheIntervalBoundary) {
    if (access(kFakeTime, R_OK) != 0) {
        GTEST_SKIP() << "libfaketime is not installed";
    }
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "libfaketime cannot be preloaded in front of the address sanitizer";
#endif
    installation_.write("program/standard.ini",
                        "[MODO]\r\n00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n");
    installation_.write("program/telvanta.ini",
                        "[Common]\r\nMSNAllProf=Standard\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
                        "[Time-Profiles]\r\nStandard=standard\r\n"
                        "[CallProfile Nacht]\r\nON=0\r\nProtokoll=An\r\n"
                        "[CallProfile Tag]\r\nON=1\r\nWAITTIMENOMAIL=1\r\nProtokoll=An\r\n");
    struct Moment {
        const char* time;
        bool answered;
    };
    // Monday 7 December 2026: before eight the night profile ignores calls, once the minute
    // after eight has begun the day profile takes them (at 08:00 itself neither interval
    // matches).
    for (const Moment moment :
         {Moment{"@2026-12-07 07:59:30", false}, Moment{"@2026-12-07 08:01:30", true}}) {
        auto server = startServer(
            {std::string("LD_PRELOAD=") + kFakeTime, std::string("FAKETIME=") + moment.time});
        const int number = call();
        const bool taken = until(
            [&](const sim::Exchange& exchange) {
                return exchange.call(number)->b3 == sim::B3State::Active;
            },
            4s);
        EXPECT_EQ(taken, moment.answered) << moment.time;
        if (taken) {
            ASSERT_TRUE(exchange_->run(
                [&](sim::Exchange& exchange) { return exchange.hangUp(number, 0x3490).ok; }));
        }
        EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Cleared;
        }));
        EXPECT_EQ(server->terminate(), 0);
    }
}

TEST_F(TvServ, ShortMessageIsDiscardedAndStillLogged) {
    auto server = startServer();
    const int number = call();
    ASSERT_TRUE(untilRecording(number));
    speakAndHangUp(number, 1.0);
    ASSERT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,\r\n")) << log("telvanta.log");
    EXPECT_TRUE(platform::listMatching(installation_.file("work/MAIL/rec*.pcm")).empty());
    EXPECT_EQ(server->terminate(), 0);
}

TEST_F(TvServ, CallerHangingUpWhileRingingLeavesOnlyThePhoneLog) {
    writeSettings("ON=1\r\nWAITTIMENOMAIL=30\r\n");
    auto server = startServer();
    const int number = call();
    ASSERT_TRUE(untilRinging(number));
    ASSERT_TRUE(exchange_->run(
        [&](sim::Exchange& exchange) { return exchange.hangUp(number, 0x3490).ok; }));
    ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
        return exchange.call(number)->state == sim::CallState::Cleared;
    }));
    ASSERT_TRUE(logHolds("phone.log", ",4711,0301234567,1\r\n"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(log("telvanta.log"), "");
    EXPECT_FALSE(received(number, "<- CONNECT_RESP"));
    EXPECT_EQ(server->terminate(), 0);
}

// Where in a call the first caller hangs up.
enum class HangUpPhase { Ringing, Announcement, Tone, Recording, Prompt };

struct HangUpCase {
    const char* name;
    HangUpPhase phase;
};

const HangUpCase kHangUpCases[] = {
    {"ringing", HangUpPhase::Ringing}, {"announcement", HangUpPhase::Announcement},
    {"tone", HangUpPhase::Tone},       {"recording", HangUpPhase::Recording},
    {"prompt", HangUpPhase::Prompt},
};

// On a line that plays in real time, blocks the server has sent are still unconfirmed when
// the caller hangs up; whatever phase the call was in, the next caller is recorded.
class TvServAfterAHangUp : public TvServ, public testing::WithParamInterface<HangUpCase> {
protected:
    static constexpr std::size_t kAnnouncementBlocks = 6;  // 1.5 s

    TvServAfterAHangUp() { lineConfig_.pacing = sim::AudioPacing::RealTime; }

    void SetUp() override {
        TvServ::SetUp();
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nPin=1234\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=1\r\n"
                            "WAITTIMENOMAIL=1\r\nMINRECTIME=1\r\nProtokoll=An\r\n");
        installation_.write("program/start.pcm",
                            "PCMa?????" + std::string(kAnnouncementBlocks * kBlock, '\x55'));
        installation_.write("program/intern/TVpin.pcm", "PCMa?????" + pinPrompt());
    }

    static std::string pinPrompt() { return std::string(4 * kBlock, '\x33'); }

    std::size_t heard(int number) {
        return exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.call(number)->receivedAudio.size(); });
    }

    // Runs the first call into the phase and hangs up there.
    void hangUpIn(HangUpPhase phase, int number) {
        switch (phase) {
            case HangUpPhase::Ringing:
                ASSERT_TRUE(untilRinging(number));
                break;
            case HangUpPhase::Announcement:
                ASSERT_TRUE(untilHearing(number));
                break;
            case HangUpPhase::Tone:  // the start tone follows the announcement's blocks
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return exchange.call(number)->receivedAudio.size() >
                           kAnnouncementBlocks * kBlock;
                }));
                break;
            case HangUpPhase::Recording:
                ASSERT_TRUE(untilRecording(number, kAnnouncementBlocks));
                speak(number, 0.5);
                break;
            case HangUpPhase::Prompt:  // '8' asks for the system PIN
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return exchange.call(number)->b3 == sim::B3State::Active;
                }));
                ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
                    return exchange.sendDtmf(number, "8", sim::DtmfPath::InBand).ok;
                }));
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return exchange.call(number)->receivedAudio.find(
                               pinPrompt().substr(0, kBlock)) != std::string::npos;
                }));
                break;
        }
        ASSERT_TRUE(exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.hangUp(number, 0x3490).ok; }));
        ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Cleared;
        }));
    }
};

TEST_P(TvServAfterAHangUp, NextCallerIsRecorded) {
    auto server = startServer();
    hangUpIn(GetParam().phase, call("0301234567"));
    const int next = call("0409876543");
    ASSERT_TRUE(untilRecording(next, kAnnouncementBlocks))
        << "the next caller heard " << heard(next) << " bytes";
    speak(next, 1.5);
    ASSERT_TRUE(
        exchange_->run([&](sim::Exchange& exchange) { return exchange.hangUp(next, 0x3490).ok; }));
    EXPECT_TRUE(logHolds("telvanta.log", ",4711,0409876543,?_start,+@rec00001,\r\n"))
        << log("telvanta.log");
    EXPECT_EQ(server->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, TvServAfterAHangUp, testing::ValuesIn(kHangUpCases),
                         [](const testing::TestParamInfo<HangUpCase>& row) {
                             return std::string(row.param.name);
                         });

struct IgnoredCase {
    const char* name;
    const char* profile;
    std::uint16_t cip;
};

const IgnoredCase kIgnoredCases[] = {
    {"profile_off", "ON=0\r\n", 1},
    {"fax_call", "ON=1\r\n", 17},
};

class TvServIgnores : public TvServ, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(TvServIgnores, CallIsIgnored) {
    writeSettings(GetParam().profile);
    auto server = startServer();
    const int number = call("0301234567", GetParam().cip);
    ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
        return exchange.call(number)->state == sim::CallState::Cleared;
    }));
    EXPECT_TRUE(received(number, "<- CONNECT_RESP"));
    EXPECT_EQ(installation_.read("work/telvanta.log"), "");
    EXPECT_EQ(server->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TvServIgnores, testing::ValuesIn(kIgnoredCases),
                         [](const testing::TestParamInfo<IgnoredCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(TvServ, EndsCleanlyOnSigtermDuringACall) {
    auto server = startServer();
    const int number = call();
    ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
        return exchange.call(number)->b3 == sim::B3State::Active;
    }));
    EXPECT_EQ(server->terminate(), 0);
    EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
        return exchange.call(number)->state == sim::CallState::Cleared;
    })) << "the server hangs up before it ends";
    EXPECT_NE(log("telvanta.log").find(",4711,0301234567,?_start,\r\n"), std::string::npos)
        << "the call it ended is logged: " << log("telvanta.log");
}

// The exchange goes away under the running server (as a card's driver or a remote CAPI
// server may) and comes back on its port: the call in progress is logged, and the server
// answers again without being restarted.
TEST_F(TvServ, ExchangeThatWentAwayAndCameBackIsUsedAgain) {
    auto server = startServer();
    const int first = call();
    ASSERT_TRUE(untilRecording(first));
    const std::uint16_t port = exchange_->port();
    exchange_.reset();
    EXPECT_TRUE(outputHolds("CAPI-Verbindung verloren", 10s)) << installation_.read("tv_serv.log");
    EXPECT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,\r\n")) << log("telvanta.log");

    std::string error;
    exchange_ = sim::ExchangeServer::start({}, port, error);
    ASSERT_NE(exchange_, nullptr) << error;
    ASSERT_TRUE(until([](const sim::Exchange& exchange) { return exchange.isListening(1); }, 20s))
        << installation_.read("tv_serv.log");
    EXPECT_TRUE(outputHolds("CAPI-Verbindung wiederhergestellt", 5s));
    const int second = call("0309876543");
    EXPECT_TRUE(untilRecording(second)) << "the call after the return is answered";
    EXPECT_EQ(server->terminate(), 0);
}

// The working directory on a small file system of its own (a tmpfs in a mount namespace
// of this test process, which tv_serv inherits); needs the right to mount, as root has.
class TvServOnSmallDisk : public TvServ {
protected:
    void SetUp() override {
        TvServ::SetUp();
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", installation_.file("work").c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        }
        mounted_ = true;
        installation_.write("work/MAIL/.keep", "");
        installation_.write("work/HALLO/.keep", "");
    }

    void TearDown() override {
        if (mounted_) {
            umount2(installation_.file("work").c_str(), MNT_DETACH);
        }
        TvServ::TearDown();
    }

    // Fills the disk up to the last byte.
    void fillTheDisk() const {
        const int file = open(installation_.file("work/filler").c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        const std::string block(4096, 'x');
        while (write(file, block.data(), block.size()) > 0) {
        }
        close(file);
    }

    bool mounted_ = false;
};

// A call while the disk is full: nothing half-written is left, the full disk is said once,
// the caller hears the error prompt before the hang-up, and the logs get their records once
// there is room again.
TEST_F(TvServOnSmallDisk, FullDiskIsSaidAndTheCallerTold) {
    const std::string errorPrompt(2048, '\x33');
    installation_.write("program/intern/TVerror.pcm", "PCMa?????" + errorPrompt);
    auto server = startServer();
    fillTheDisk();
    const int number = call();
    ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
        return exchange.call(number)->state == sim::CallState::Cleared;
    }));
    EXPECT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
        return exchange.call(number)->receivedAudio.ends_with(errorPrompt);
    })) << "the caller heard the error prompt";
    EXPECT_TRUE(received(number, "<- DISCONNECT_B3_REQ")) << "the server hung up";
    EXPECT_TRUE(platform::listMatching(installation_.file("work/MAIL/rec*.pcm")).empty())
        << "no message without its header";
    ASSERT_TRUE(outputHolds("Festplatte voll", 5s)) << installation_.read("tv_serv.log");
    const std::string output = installation_.read("tv_serv.log");
    std::size_t said = 0;
    for (std::size_t at = output.find("Festplatte voll"); at != std::string::npos;
         at = output.find("Festplatte voll", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << output;
    EXPECT_EQ(log("telvanta.log"), "");

    ASSERT_EQ(unlink(installation_.file("work/filler").c_str()), 0);
    // The next slow pass (at most eleven seconds away) writes what was kept back.
    for (int i = 0; i < 150 && log("telvanta.log").empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(log("phone.log").find(",4711,0301234567,1\r\n"), std::string::npos)
        << log("phone.log");
    EXPECT_NE(log("telvanta.log").find(",4711,0301234567,?_start,\r\n"), std::string::npos)
        << log("telvanta.log");
    EXPECT_EQ(server->terminate(), 0);
}

TEST_F(TvServ, WithWindowsAnswersAndStoresItsPlaceWhenAskedToClose) {
    auto server = startServer({"TELVANTA_HEADLESS=0", "QT_QPA_PLATFORM=offscreen"});
    const int number = call();
    ASSERT_TRUE(untilRecording(number));
    speakAndHangUp(number, 3.0);
    ASSERT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,+@rec00001,\r\n"))
        << log("telvanta.log");
    setenv("XDG_RUNTIME_DIR", installation_.path().c_str(), 1);
    EXPECT_TRUE(
        platform::sendWindowRequest("Telvanta - VoiceServer", platform::WindowRequest::Close));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(server->waitForExit(), 0);
    EXPECT_NE(installation_.read("home/.config/telvanta/win.ini").find("TV_Serv_Pos="),
              std::string::npos);
    const std::string settings = installation_.read("program/telvanta.ini");
    EXPECT_NE(settings.find("PopupEnable=1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("HearEnable=0"), std::string::npos) << settings;
    EXPECT_TRUE(until([](const sim::Exchange& exchange) { return !exchange.isListening(1); }));
}

TEST_F(TvServ, SecondStartEndsAtOnce) {
    auto first = startServer();
    e2e::TvServProcess second(
        {"HOME=" + installation_.file("home"), "TELVANTA_PROGDIR=" + installation_.file("program"),
         "XDG_RUNTIME_DIR=" + installation_.path(), "TELVANTA_HEADLESS=1"},
        installation_.file("second.log"));
    EXPECT_EQ(second.waitForExit(), 0) << "a second start asks the first to come forward and ends";
    // Without a window to come forward, the second start says why it ended.
    EXPECT_EQ(installation_.read("second.log"),
              "tv_serv: Der Sprachserver läuft bereits; er wurde benachrichtigt, dieser Start "
              "endet.\n");
    EXPECT_EQ(first->terminate(), 0);
}

}  // namespace
