// Listening in: opening the sound output and queueing received and sent audio side by side.
#include "server/listen_in.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/server/recording_notices.h"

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

TEST_F(ListenInTest, ChannelChoice) {
    EXPECT_EQ(listenIn_.listenChannel(), server::kListenInOff);
    EXPECT_FALSE(listenIn_.isHeard(0));
    listenIn_.setListenChannel(0);
    EXPECT_TRUE(listenIn_.isHeard(0));
    EXPECT_FALSE(listenIn_.isHeard(1));
}

}  // namespace
