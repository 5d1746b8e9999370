// The real tv_serv refuses the right system PIN to a number that failed in call after call,
// says so in telvanta.log and in its log, and takes the PIN again once the owner has
// lifted the lockout with tvini.
#include <gtest/gtest.h>

#include "tests/e2e/tv_serv_fixture.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kCaller = "0301234567";

class TvServPinLockout : public e2e::TvServFixture {
protected:
    void SetUp() override {
        TvServFixture::SetUp();
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nPin=8642\r\nPinSperreAnrufe=2\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=0\r\nWAITTIMEMAIL=0\r\n"
                            "WAITTIMENOMAIL=0\r\nProtokoll=An\r\n");
        // Each prompt sounds as a run of its own byte, so the caller's audio tells which
        // one was heard.
        installation_.write("program/start.pcm", "PCMa?????" + std::string(40 * kBlock, '\x55'));
        installation_.write("program/intern/TVpin.pcm", "PCMa?????" + sound('\x33'));
        installation_.write("program/intern/TVpwerr.pcm", "PCMa?????" + sound('\x22'));
        installation_.write("program/intern/TVnomail.pcm", "PCMa?????" + sound('\x44'));
    }

    static std::string sound(char byte) { return std::string(2 * kBlock, byte); }

    bool heard(const sim::Exchange& exchange, int number, char byte) const {
        return exchange.call(number)->receivedAudio.find(sound(byte).substr(0, kBlock)) !=
               std::string::npos;
    }

    bool hears(int number, char byte) {
        return until([&](const sim::Exchange& exchange) { return heard(exchange, number, byte); });
    }

    void keys(int number, const std::string& digits) {
        ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(number, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    // A call that asks for the remote query with the PIN and ends once the answer is heard:
    // true when the remote query opened ("nomail.pcm"), false when the PIN was refused.
    bool remoteQueryWith(const std::string& pin) {
        const int number = call(kCaller);
        EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->b3 == sim::B3State::Active;
        }));
        keys(number, "9");
        EXPECT_TRUE(hears(number, '\x33')) << "no PIN prompt";
        keys(number, pin);
        EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
            return heard(exchange, number, '\x44') || heard(exchange, number, '\x22');
        })) << "neither the remote query nor the refusal";
        const bool opened = exchange_->run(
            [&](const sim::Exchange& exchange) { return heard(exchange, number, '\x44'); });
        EXPECT_TRUE(exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.hangUp(number, 0x3490).ok; }));
        EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Cleared;
        }));
        return opened;
    }
};

TEST_F(TvServPinLockout, RightPinIsRefusedAfterTheFailedCallsUntilTheOwnerLiftsIt) {
    auto server = startServer();
    EXPECT_FALSE(remoteQueryWith("0000"));
    EXPECT_FALSE(remoteQueryWith("5678"));
    EXPECT_FALSE(remoteQueryWith("8642")) << "the right PIN must be refused in the lockout";

    EXPECT_TRUE(logHolds("telvanta.log", "@!PIN falsch,@!PIN-Sperre für 0301234567 bis "))
        << log("telvanta.log");
    EXPECT_TRUE(logHolds("telvanta.log",
                         "?_start,@!PIN abgewiesen (Sperre),@!PIN-Sperre für 0301234567 bis "))
        << log("telvanta.log");
    EXPECT_TRUE(outputHolds("pin: PIN-Sperre für 0301234567 bis ", 5s));
    for (const char* secret : {"8642", "5678"}) {  // the PIN and a guess are kept nowhere
        EXPECT_EQ(log("telvanta.log").find(secret), std::string::npos);
        EXPECT_EQ(log("pinsperre.ini").find(secret), std::string::npos);
        EXPECT_EQ(installation_.read("tv_serv.log").find(secret), std::string::npos);
    }

    // The owner lifts the lockout.
    testing_support::ChildProcess tvini(
        TELVANTA_TVINI,
        {"--delete", installation_.file("work/pinsperre.ini"), "Anrufer 0301234567"}, {}, "");
    EXPECT_EQ(tvini.waitForExit(), 0);
    EXPECT_TRUE(remoteQueryWith("8642"));
    EXPECT_EQ(server->terminate(), 0);
}

}  // namespace
