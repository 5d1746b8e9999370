// The operator's transfer from the server window, on calls of the simulated line.
#include <gtest/gtest.h>

#include "server/dialogue/caller_dialogue.h"
#include "tests/server/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

// Calls on the simulated line start from the engine fixture. The only addition is the wait prompt
// that a transferred caller hears.
class OperatorTransferTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        installation_.write("intern/TVwait.pcm", "PCMa?????" + std::string(4096, '\x55'));
    }

    // An incoming call with a ring delay of `ringSeconds`, run until it reaches `phase`.
    void callUntil(server::ConnectionPhase phase, const char* ringSeconds) {
        // Both ring delays, with and without mail, take ringSeconds. "0" lets the call be answered
        // at once and reach VoiceActive, while "30" keeps it in CallIndicated. The profile file is
        // written before start() so that the engine reads it when it starts.
        installation_.write("telvanta.ini",
                            std::string("[Common]\r\nMSNAllProf=Standard\r\n"
                                        "[CAPI]\r\nEigeneMSN=4711\r\n"
                                        "[Time-Profiles]\r\nStandard=standard\r\n"
                                        "[CallProfile Standard]\r\nON=1\r\nRECON=0\r\n"
                                        "WAITTIMEMAIL=") +
                                ringSeconds + "\r\nWAITTIMENOMAIL=" + ringSeconds + "\r\n");
        start();
        placeIncomingCall();
        ASSERT_TRUE(eventually([&] { return channel().connectionPhase == phase; }, 5));
    }
};

TEST_F(OperatorTransferTest, ConnectedCallHearsWaitAndGoesOnward) {
    // The transfer moves the channel to ConnectingOnward at its DialTarget step. It keeps
    // Announcement as the state to return to, sets the target number and plays the wait prompt.
    // The view is refreshed at least once.
    callUntil(server::ConnectionPhase::VoiceActive, "0");
    ASSERT_EQ(channel().state, server::DialogueState::Announcement);
    const int refreshesBefore = notices_.rowRefreshes;

    EXPECT_TRUE(engine().dialogue().transferByOperator(0, "21"));

    EXPECT_EQ(channel().state, server::DialogueState::ConnectingOnward);
    EXPECT_TRUE(server::isStep(channel().step, server::TransferStep::DialTarget));
    EXPECT_EQ(channel().returnState, server::DialogueState::Announcement);
    EXPECT_EQ(channel().targetNumber, "21");
    EXPECT_EQ(channel().playPath, installation_.file("intern/TVwait.pcm"));
    EXPECT_GT(notices_.rowRefreshes, refreshesBefore) << "the view shows the new state";
}

TEST_F(OperatorTransferTest, RingingCallIsNotTransferred) {
    // A ringing call is refused and nothing on the channel changes, including the target number.
    callUntil(server::ConnectionPhase::CallIndicated, "30");
    ASSERT_EQ(channel().state, server::DialogueState::Ringing);
    EXPECT_FALSE(engine().dialogue().transferByOperator(0, "21"));
    EXPECT_EQ(channel().state, server::DialogueState::Ringing);
    EXPECT_EQ(channel().targetNumber, "");
}

TEST_F(OperatorTransferTest, SecondTransferWhileConnectingOnwardIsRefused) {
    // While the first transfer is connecting onward, a second one is refused and the first target
    // is kept.
    callUntil(server::ConnectionPhase::VoiceActive, "0");
    ASSERT_TRUE(engine().dialogue().transferByOperator(0, "21"));
    EXPECT_FALSE(engine().dialogue().transferByOperator(0, "22"));
    EXPECT_EQ(channel().targetNumber, "21");
}

TEST_F(OperatorTransferTest, ChannelWithoutACallIsNotTransferred) {
    // An idle channel 0 is refused, and channel 1 does not exist in this setup.
    start();
    EXPECT_FALSE(engine().dialogue().transferByOperator(0, "21"));
    EXPECT_EQ(channel().state, server::DialogueState::Idle);
    EXPECT_FALSE(engine().dialogue().transferByOperator(1, "21")) << "no such channel";
}

}  // namespace
