// Listening in: opening the sound output and queueing received and sent audio side by side.
#include "server/line/listen_in.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/server/recording_notices.h"
#include "tests/support/case_name.h"

namespace {

class ListenInTest : public testing::Test {
protected:
    void TearDown() override { setenv("TELVANTA_AUDIO_DEVICE", "null", 1); }

    testing_support::RecordingNotices notices_;
    server::ListenIn listenIn_{notices_};
};

TEST_F(ListenInTest, OpensOnTheNullDeviceAndQueuesBlocks) {
    setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
    listenIn_.open();
    ASSERT_TRUE(listenIn_.isOpen());
    EXPECT_EQ(notices_.statusTexts, std::vector<std::string>{"Mithören aktiviert"});
    listenIn_.open();  // already open: nothing
    EXPECT_EQ(notices_.statusTexts.size(), 1u);
    const std::vector<std::uint8_t> block(2048, 0x55);
    listenIn_.recordSent(block);
    listenIn_.playReceived(block);
    listenIn_.playReceived(block);
    listenIn_.playReceived(block);  // both buffers may be busy: the block is not heard
    listenIn_.close();
    EXPECT_FALSE(listenIn_.isOpen());
}

TEST_F(ListenInTest, MissingDeviceIsReportedAndStaysClosed) {
    setenv("TELVANTA_AUDIO_DEVICE", "telvanta_no_such_device", 1);
    listenIn_.open();
    EXPECT_FALSE(listenIn_.isOpen());
    EXPECT_EQ(notices_.statusTexts, std::vector<std::string>{"Audio-Hardware belegt"});
    listenIn_.playReceived(std::vector<std::uint8_t>(100, 0));  // closed: ignored
}

struct ConnectedCallCase {
    const char* name;
    int modeBefore;
    int modeAfter;
    bool selected;
};

const ConnectedCallCase kConnectedCallCases[] = {
    {"listen_in_off", server::kListenInOff, server::kListenInOff, false},
    {"waiting_for_a_call", server::kListenInNoChannel, 0, true},
    {"hearing_another_call", 1, 1, false},
};

class ConnectedCall : public ListenInTest, public testing::WithParamInterface<ConnectedCallCase> {};

TEST_P(ConnectedCall, IsHeardAndSelectedOnlyWhileListenInWaits) {
    setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
    listenIn_.setListenChannel(GetParam().modeBefore);
    listenIn_.hearConnectedCall(0);
    EXPECT_EQ(listenIn_.listenChannel(), GetParam().modeAfter);
    EXPECT_EQ(listenIn_.isOpen(), GetParam().selected);
    EXPECT_EQ(notices_.rowSelections, GetParam().selected ? std::vector<std::string>{"select 0"}
                                                          : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectedCall, testing::ValuesIn(kConnectedCallCases),
                         testing_support::caseName<ConnectedCallCase>);

TEST_F(ListenInTest, EndOfTheHeardCallDeselectsItsRow) {
    setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
    listenIn_.setListenChannel(server::kListenInNoChannel);
    listenIn_.hearConnectedCall(0);
    listenIn_.callEnded(1);  // a call not heard
    EXPECT_EQ(listenIn_.listenChannel(), 0);
    EXPECT_TRUE(listenIn_.isOpen());
    listenIn_.callEnded(0);
    EXPECT_EQ(listenIn_.listenChannel(), server::kListenInNoChannel);
    EXPECT_FALSE(listenIn_.isOpen());
    EXPECT_EQ(notices_.rowSelections, (std::vector<std::string>{"select 0", "deselect 0"}));
}

TEST_F(ListenInTest, ChannelChoice) {
    EXPECT_EQ(listenIn_.listenChannel(), server::kListenInOff);
    EXPECT_FALSE(listenIn_.isHeard(0));
    listenIn_.setListenChannel(0);
    EXPECT_TRUE(listenIn_.isHeard(0));
    EXPECT_FALSE(listenIn_.isHeard(1));
}

}  // namespace
