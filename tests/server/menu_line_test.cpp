// An information menu on the simulated line: the caller leaves the announcement with '0',
// walks two levels down to a node behind a voice-mail login, logs in, and leaves a message
// for a user from a branch of that node.
#include <gtest/gtest.h>

#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "platform/text_file.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"

namespace {

using server::DialogueState;
using testing_support::EngineFixture;

std::string sound(char sample, std::size_t blocks = 1) {
    return "PCMa?????" + std::string(blocks * 2048, sample);
}

class MenuLine : public EngineFixture {
protected:
    // Anna is user 12345 with PIN 4711. The menu "info": "haupt" → key 1 "produkte" →
    // key 2 "intern" (voice-mail login) → key 1 a message for Anna, after which the caller
    // lands on "haupt" again.
    void install() {
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "12345";
        anna.pin = "4711";
        installation_.write("telbook.dat", names::encodeTelbookRecord(anna));
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nProtokoll=An\r\n"
                            "WAITTIMENOMAIL=0\r\nRECON=0\r\nMAXTIME=600\r\nMINRECTIME=2\r\n"
                            "Infomenue=info\r\n");
        installation_.write("info.mnu",
                            "[Verzweigung]\r\nhaupt=1:produkte,\r\nprodukte=2:intern,\r\n"
                            "intern=1:>12345,\r\n\r\n[Start]\r\nstart=haupt\r\n\r\n"
                            "[Zugangssperre]\r\nintern=VoiceMail\r\n\r\n"
                            "[Folgeaktion Mail]\r\n12345=haupt\r\n");
        // Each node speaks long enough for the next key to arrive while it plays.
        installation_.write("start.pcm", sound('\x55', 20));
        installation_.write("haupt.pcm", sound('\x31', 20));
        installation_.write("produkte.pcm", sound('\x32', 20));
        installation_.write("intern.pcm", sound('\x34', 20));
        for (const char* prompt : {"usrnr", "pin", "msg", "tnx"}) {
            installation_.write(std::string("intern/TV") + prompt + ".pcm", sound('\x33'));
        }
    }

    void keys(int call, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    bool atNode(const std::string& node) {
        return eventually(
            [&] {
                return channel().state == DialogueState::Menu && channel().menuNode == node &&
                       channel().playPath == installation_.file(node + ".pcm");
            },
            20);
    }
};

TEST_F(MenuLine, CallerWalksToTheLockedNodeLogsInAndLeavesAMessage) {
    install();
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 15));

    keys(call, "0");
    ASSERT_TRUE(atNode("haupt")) << server::dialogueStateName(channel().state);
    keys(call, "1");
    ASSERT_TRUE(atNode("produkte")) << channel().menuNode;
    keys(call, "2");
    ASSERT_TRUE(eventually([&] { return channel().state == DialogueState::NumberEntry; }, 10))
        << "the node asks for a voice-mail login";
    EXPECT_EQ(channel().menuNode, "intern");
    keys(call, "123454711");
    ASSERT_TRUE(atNode("intern")) << server::dialogueStateName(channel().state);
    EXPECT_TRUE(channel().identified);

    keys(call, "1");
    ASSERT_TRUE(eventually(
        [&] {
            return channel().state == DialogueState::Recording &&
                   channel().sendRing.outstanding() == 0;
        },
        10))
        << server::dialogueStateName(channel().state) << " " << channel().menuNode << " "
        << channel().dtmfDisplay << " " << channel().activityList;
    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok;
    }));
    keys(call, "#");  // after the voice: the line carries both in this order
    ASSERT_TRUE(atNode("haupt")) << "the message's follow-up node";

    ASSERT_TRUE(
        onExchange([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));

    const std::vector<std::string> messages =
        platform::listMatching(engine().store().mailDirectory() + "12345*.pcm");
    ASSERT_EQ(messages.size(), 1u);
    const std::string message = platform::readFileBytes(messages.front()).value_or("");
    EXPECT_EQ(message.substr(0, 9), "PCMa12345") << "left by Anna, who logged in";
    EXPECT_GE(message.size(), 9u + 2 * 8000) << "at least two seconds of the caller's voice";
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find("?_start,?_haupt,?_produkte,%_12345,?_intern,+@12345"),
              std::string::npos)
        << callLog;
}

}  // namespace
