// The unchanged voice server answers a SIP call through the gateway: sipp calls, tv_serv
// plays its announcement and records the caller's audio as a message, and logs the call.
// Its notification calls go out the same way, to sipp as the called party.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cmath>
#include <regex>

#include "caller_audio.h"
#include "gateway_fixture.h"
#include "pcmconv/line_coding.h"
#include "pcmconv/wav_header.h"
#include "tests/e2e/server_installation.h"
#include "tests/e2e/tv_serv_process.h"

namespace sipgw_test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kPcmHeader = 9;  // "PCMa?????"

// The root mean square of line-coded audio, in 8-bit sample steps around silence.
double level(std::string_view line) {
    double sum = 0;
    for (const char byte : line) {
        const double sample = pcmconv::decodeToUnsigned8(static_cast<std::uint8_t>(byte)) - 128.0;
        sum += sample * sample;
    }
    return line.empty() ? 0 : std::sqrt(sum / static_cast<double>(line.size()));
}

class SipCallTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway_.start()) << gateway_.output();
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nRECON=1\r\nWAITTIMEMAIL=1\r\n"
                            "WAITTIMENOMAIL=1\r\nMINRECTIME=2\r\nProtokoll=An\r\nON=1\r\n");
        e2e::writeServerInstallation(installation_);
        installation_.write("home/.capi20rc",
                            "REMOTE rcapi 127.0.0.1 " + std::to_string(gateway_.capiPort) + "\n");
        server_ = std::make_unique<e2e::TvServProcess>(e2e::serverEnvironment(installation_),
                                                       installation_.file("tv_serv.log"));
        ASSERT_TRUE(gatewayOutputHolds("CAPI-Anwendung angemeldet", 10s))
            << installation_.read("tv_serv.log");
        std::this_thread::sleep_for(500ms);  // LISTEN follows the registration
    }

    bool gatewayOutputHolds(const std::string& text, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (gateway_.output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    bool logHolds(const std::string& name, const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (installation_.read("work/" + name).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // A call profile that connects the caller onward to 0171555 by ECT after the
    // announcement, with a short "wait.pcm" before; when the target cannot be reached, the
    // server hangs up.
    void connectOnwardToTarget() {
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nVoiceCallWait=5\r\nAfterLink=H\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\nCallTransferTechnik=ECT\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=2\r\n"
                            "VerbindungsNummer=0171555\r\nWAITTIMEMAIL=1\r\nWAITTIMENOMAIL=1\r\n"
                            "Protokoll=An\r\n");
        installation_.write("program/intern/TVwait.pcm", "PCMa?????" + std::string(2048, '\x55'));
    }

    struct TransferResults {
        int caller = -1;
        int target = -1;
    };

    // The caller's scenario (logs "caller") calls in while the target's scenario (logs
    // "target") waits for the call the server places; their exit statuses.
    TransferResults callWithTarget(const std::string& callerScenario,
                                   const std::string& targetScenario,
                                   const std::vector<std::string>& targetArguments) {
        TransferResults results;
        std::thread target([&] {
            results.target =
                gateway_.runSipp(targetScenario, calledPort_, targetArguments, 15s, "target");
        });
        std::this_thread::sleep_for(300ms);  // sipp's socket opens
        results.caller =
            gateway_.runSipp(callerScenario, freeUdpPort(),
                             {"127.0.0.1:" + std::to_string(gateway_.sipPort)}, 15s, "caller");
        target.join();
        return results;
    }

    // Outgoing calls go to sipp as the called party on this port.
    std::uint16_t calledPort_ = freeUdpPort();
    // Its registration goes to a port nobody listens on, its calls to sipp.
    GatewayFixture gateway_{freeUdpPort(), 0600, "", "127.0.0.1:" + std::to_string(calledPort_)};
    testing_support::TemporaryDirectory installation_;
    std::unique_ptr<e2e::TvServProcess> server_;
};

TEST_F(SipCallTest, CallerIsAnsweredAndLeavesAMessageOfTheAudioSent) {
    constexpr double kSeconds = 4.0;
    const std::string tone = toneOnTheWire(kSeconds, 8000);
    const int result =
        gateway_.runSipp(callerScenario(installation_, "caller.xml", tone, 4500), freeUdpPort(),
                         {"127.0.0.1:" + std::to_string(gateway_.sipPort)});
    ASSERT_EQ(result, 0) << gateway_.sippErrors() << gateway_.output();

    ASSERT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,+@rec00001,\r\n"))
        << installation_.read("work/telvanta.log") << gateway_.output();
    EXPECT_TRUE(logHolds("phone.log", ",4711,0301234567,16\r\n"))  // CIP telephony
        << installation_.read("work/phone.log");
    const std::string message = installation_.read("work/MAIL/rec00001.pcm");
    ASSERT_GT(message.size(), kPcmHeader);
    EXPECT_EQ(message.substr(0, kPcmHeader), "PCMa?????");
    // The recording starts after the announcement and the tone and ends with the BYE: most
    // of the four seconds sipp sent, and nothing it did not send.
    const std::string audio = message.substr(kPcmHeader);
    EXPECT_GE(audio.size(), static_cast<std::size_t>(2.5 * kSampleRate));
    EXPECT_LE(audio.size(), static_cast<std::size_t>(4.6 * kSampleRate));
    // Its level is the tone's, measured on its steady middle.
    const std::string middle = audio.substr(audio.size() / 4, audio.size() / 2);
    EXPECT_NEAR(level(middle), level(lineOf(tone)), 0.1 * level(lineOf(tone)));
}

TEST_F(SipCallTest, HashAsTelephoneEventSkipsTheAnnouncement) {
    // Ten seconds of announcement; the caller presses '#' after 1.5 s and talks for 2.5 s:
    // only a skipped announcement leaves time for a message.
    installation_.write("program/start.pcm", "PCMa?????" + std::string(40 * 2048, '\x55'));
    const std::string tone = toneOnTheWire(2.5, 8000);
    const int result =
        gateway_.runSipp(callerScenario(installation_, "caller_hash.xml", tone, 2800),
                         freeUdpPort(), {"127.0.0.1:" + std::to_string(gateway_.sipPort)});
    ASSERT_EQ(result, 0) << gateway_.sippErrors() << gateway_.output();
    EXPECT_TRUE(logHolds("telvanta.log", "+@rec00001,"))
        << installation_.read("work/telvanta.log") << gateway_.output();
}

TEST_F(SipCallTest, NotificationCallBecomesAnInviteTheCalledPartyAnswers) {
    // A message waits for mailbox 00042; its notification job calls 0171555 at once.
    installation_.write("work/MAIL/00042001.pcm", "PCMa00042" + std::string(4000, '\x44'));
    installation_.write("program/intern/TVmail.pcm", "PCMa?????" + std::string(2048, '\x21'));
    int result = -1;
    std::thread called(
        [&] { result = gateway_.runSipp("callee_hangs_up.xml", calledPort_, {"-rtp_echo"}, 30s); });
    std::this_thread::sleep_for(300ms);  // sipp's socket opens
    installation_.write("program/call.job", "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n");
    called.join();
    ASSERT_EQ(result, 0) << gateway_.sippErrors() << gateway_.output()
                         << installation_.read("tv_serv.log");
    EXPECT_NE(gateway_.sippMessages().find("INVITE sip:0171555@"), std::string::npos);
    EXPECT_TRUE(logHolds("telvanta.log", ",R#00042,0171555,"))
        << installation_.read("work/telvanta.log") << gateway_.output();
    EXPECT_TRUE(installation_.read("program/call.job").starts_with("0,"))
        << "answered: the job is done; " << installation_.read("program/call.job");
}

// A call profile that connects the caller onward to 0171555 after the announcement: tv_serv
// holds the caller, dials the target through the gateway and joins the two by ECT, which the
// gateway carries out as REFER with Replaces to the caller.
TEST_F(SipCallTest, CallerIsTransferredToTheTargetByRefer) {
    // The server asked the controller for its services: hold/retrieve and ECT.
    const std::regex services("\\[CAPI-Services\\]\r\n(?:[^\\[]*\r\n)?1=5\r\n");
    EXPECT_TRUE(std::regex_search(installation_.read("program/telvanta.ini"), services))
        << installation_.read("program/telvanta.ini");
    connectOnwardToTarget();
    const TransferResults results =
        callWithTarget("caller_transferred.xml", "callee.xml", {"-rtp_echo"});
    ASSERT_EQ(results.caller, 0) << gateway_.sippErrors("caller") << gateway_.output()
                                 << installation_.read("tv_serv.log");
    EXPECT_EQ(results.target, 0) << gateway_.sippErrors("target");
    // The REFER names the consultation call the target answered.
    const std::string target200 = gateway_.sippMessages("target");
    std::smatch tag;
    ASSERT_TRUE(std::regex_search(target200, tag, std::regex("To: <sip:0171555@[^>]*>;tag=(\\S+)")))
        << target200;
    EXPECT_NE(gateway_.sippMessages("caller").find("to-tag%3D" + tag[1].str()), std::string::npos)
        << gateway_.sippMessages("caller");
    EXPECT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,>_0171555: ok,\r\n"))
        << installation_.read("work/telvanta.log") << gateway_.output();
    EXPECT_TRUE(logHolds("phone.log", ",4711,0301234567,16\r\n"))
        << installation_.read("work/phone.log");
    EXPECT_NE(gateway_.output().find("Übergabe von Gespräch 1 gelungen"), std::string::npos)
        << gateway_.output();
}

// The target is busy: tv_serv takes the held caller back (a second re-INVITE, audio both
// ways again), logs the failed transfer and hangs up.
TEST_F(SipCallTest, HeldCallerIsTakenBackWhenTheTargetIsBusy) {
    connectOnwardToTarget();
    const TransferResults results = callWithTarget("caller_taken_back.xml", "callee_busy.xml", {});
    ASSERT_EQ(results.caller, 0) << gateway_.sippErrors("caller") << gateway_.output()
                                 << installation_.read("tv_serv.log");
    EXPECT_EQ(results.target, 0) << gateway_.sippErrors("target");
    const std::string messages = gateway_.sippMessages("caller");
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (auto at = messages.find(text); at != std::string::npos;
             at = messages.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count("INVITE sip:0301234567@"), 2U) << messages;
    EXPECT_EQ(count("a=sendonly"), 1U) << "only the hold offers send-only audio\n" << messages;
    EXPECT_TRUE(logHolds("telvanta.log", ">!0171555:Fehler 3491"))
        << installation_.read("work/telvanta.log") << gateway_.output();
}

// baresip, a real softphone, calls in headless: its microphone is a WAV file of a tone
// (its aufile module), its loudspeaker the ALSA null device.
TEST_F(SipCallTest, BaresipCallsInAndLeavesAMessage) {
    constexpr double kSeconds = 4.0;
    const std::string tone = toneOnTheWire(kSeconds, 8000);
    std::string wav;
    const auto header = pcmconv::canonicalWavHeader(1, 1, kSampleRate, 16,
                                                    static_cast<std::uint32_t>(2 * tone.size()));
    wav.append(header.begin(), header.end());
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const auto sample = static_cast<std::int16_t>(
            8000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kSampleRate));
        wav.push_back(static_cast<char>(sample & 0xFF));
        wav.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
    installation_.write("baresip/tone.wav", wav);
    installation_.write(
        "baresip/config",
        "poll_method epoll\nsip_listen 127.0.0.1:" + std::to_string(freeUdpPort()) +
            "\nsip_trans_def udp\naudio_source aufile," + installation_.file("baresip/tone.wav") +
            "\naudio_player alsa,null\naudio_alert alsa,null\nrtp_ports 30000-30100\n"
            "module_path /usr/lib/baresip/modules\nmodule g711.so\nmodule aufile.so\n"
            "module alsa.so\nmodule menu.so\nmodule_app account.so\n");
    installation_.write("baresip/accounts", "<sip:0301234567@127.0.0.1>;regint=0\n");
    installation_.write("baresip/contacts", "");
    testing_support::ChildProcess baresip(
        BARESIP_PATH,
        {"-f", installation_.file("baresip"), "-e",
         "/dial sip:4711@127.0.0.1:" + std::to_string(gateway_.sipPort), "-t", "7"},
        {"HOME=" + installation_.file("baresip")}, installation_.file("baresip.out"));
    EXPECT_EQ(baresip.waitForExit(15s), 0) << installation_.read("baresip.out");

    ASSERT_TRUE(logHolds("telvanta.log", ",4711,0301234567,?_start,+@rec00001,\r\n"))
        << installation_.read("work/telvanta.log") << gateway_.output()
        << installation_.read("baresip.out");
    const std::string message = installation_.read("work/MAIL/rec00001.pcm");
    ASSERT_GT(message.size(), kPcmHeader + 2 * kSampleRate) << installation_.read("baresip.out");
    // Most of the four seconds of the file, after which baresip hangs up, and no more.
    const std::string audio = message.substr(kPcmHeader);
    EXPECT_LE(audio.size(), static_cast<std::size_t>(4.6 * kSampleRate));
    const std::string middle = audio.substr(audio.size() / 4, audio.size() / 4);
    EXPECT_NEAR(level(middle), level(lineOf(tone)), 0.15 * level(lineOf(tone)));
}

}  // namespace
}  // namespace sipgw_test
