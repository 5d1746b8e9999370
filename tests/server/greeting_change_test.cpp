// The owner changes the start announcement by telephone on the simulated line: key '8', the
// system PIN, the new announcement spoken and ended with '#', then kept with '1' or
// discarded with '9','9'.
#include <gtest/gtest.h>

#include "platform/case_insensitive_path.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"

namespace {

using server::DialogueState;

class GreetingChange : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nPin=1234\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=0\r\nWAITTIMEMAIL=0\r\n"
                            "WAITTIMENOMAIL=0\r\nMINRECTIME=2\r\nProtokoll=An\r\n");
        installation_.write("start.pcm", kOldAnnouncement);
        for (const char* prompt : {"pin.pcm", "record.pcm", "tnx.pcm"}) {
            installation_.write(std::string("intern/TV") + prompt, block('\x33'));
        }
        // A long review prompt: the keys of the review arrive while it plays.
        installation_.write("intern/TVuebern.pcm", "PCMa?????" + std::string(200 * 2048, '\x44'));
    }

    static std::string block(char sample) { return "PCMa?????" + std::string(2048, sample); }

    void keys(int call, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    // A call of the owner up to the review of a new announcement of three seconds.
    int recordNewAnnouncement() {
        const int call = placeIncomingCall();
        EXPECT_TRUE(eventually(
            [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
        keys(call, "8");
        EXPECT_TRUE(eventually([&] { return channel().state == DialogueState::PinEntry; }, 3));
        keys(call, "1234");
        EXPECT_TRUE(eventually(
            [&] {
                return channel().state == DialogueState::Recording &&
                       channel().sendRing.outstanding() == 0;
            },
            5))
            << "state " << server::dialogueStateName(channel().state);
        EXPECT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok;
        }));
        keys(call, "#");  // after the voice: the line carries both in this order
        EXPECT_TRUE(
            eventually([&] { return channel().state == DialogueState::AnnouncementReview; }, 10))
            << "state " << server::dialogueStateName(channel().state);
        return call;
    }

    void hangUp(int call) {
        ASSERT_TRUE(
            onExchange([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    }

    bool draftExists() const {
        return platform::resolveExistingPath(installation_.file("RECTEMP.PCM")).has_value();
    }

    inline static const std::string kOldAnnouncement = "PCMa?????" + std::string(4 * 2048, '\x55');
};

TEST_F(GreetingChange, NewAnnouncementIsKeptAndThenDiscardedInASecondCall) {
    start();

    // First call: recorded, reviewed and kept.
    int call = recordNewAnnouncement();
    ASSERT_TRUE(draftExists());
    const std::string recorded = installation_.read("RECTEMP.PCM");
    EXPECT_EQ(recorded.substr(0, 9), "PCMa?????");
    EXPECT_GE(recorded.size(), 9u + 2 * 8000) << "at least two seconds of the owner's voice";
    keys(call, "1");
    ASSERT_TRUE(eventually([&] { return channel().state == DialogueState::Announcement; }, 5));
    EXPECT_EQ(installation_.read("start.pcm"), recorded)
        << "the new recording is the start announcement";
    EXPECT_FALSE(draftExists());
    hangUp(call);
    EXPECT_NE(log("telvanta.log").find(",+_start,"), std::string::npos) << log("telvanta.log");

    // Second call: recorded, reviewed and discarded.
    call = recordNewAnnouncement();
    ASSERT_TRUE(draftExists());
    keys(call, "99");
    ASSERT_TRUE(eventually([&] { return channel().state == DialogueState::Announcement; }, 5));
    EXPECT_EQ(installation_.read("start.pcm"), recorded) << "the start announcement unchanged";
    EXPECT_FALSE(draftExists());
    EXPECT_TRUE(
        eventually([&] { return channel().playPath == installation_.file("start.pcm"); }, 3))
        << "the caller hears the start announcement again";
    hangUp(call);
}

}  // namespace
