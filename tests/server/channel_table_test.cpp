// Allocation and release of channel records: every call starts from a clean record.
#include "server/channel/channel_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "tests/support/case_name.h"

namespace {

using server::ChannelRecord;

// A per-call field as the previous call left it, and whether a record shows it clean again.
struct LeftOverCase {
    const char* name;
    std::function<void(ChannelRecord&)> leave;
    std::function<bool(const ChannelRecord&)> clean;
};

// The caller holds key '5' (770 Hz and 1336 Hz) for one piece of received audio.
void holdKeyFive(ChannelRecord& record) {
    std::array<std::int8_t, server::kDtmfPieceSamples> piece{};
    for (std::size_t n = 0; n < piece.size(); ++n) {
        const double t = static_cast<double>(n) / 8000.0;
        piece[n] =
            static_cast<std::int8_t>(std::lround(40 * std::sin(2 * std::numbers::pi * 770 * t) +
                                                 40 * std::sin(2 * std::numbers::pi * 1336 * t)));
    }
    record.inbandDtmf.examine(piece);
}

platform::LocalTime someTime() {
    platform::LocalTime time;
    time.year = 2026;
    time.month = 12;
    time.day = 7;
    time.hour = 8;
    time.minute = 30;
    return time;
}

const LeftOverCase kLeftOverCases[] = {
    {"last_logged_user", [](ChannelRecord& r) { r.lastLoggedUser = "12345"; },
     [](const ChannelRecord& r) { return r.lastLoggedUser.empty(); }},
    {"connect_tick", [](ChannelRecord& r) { r.connectTick = 4711; },
     [](const ChannelRecord& r) { return r.connectTick == 0; }},
    {"connect_time", [](ChannelRecord& r) { r.connectTime = someTime(); },
     [](const ChannelRecord& r) { return r.connectTime == platform::LocalTime(); }},
    {"remote_number", [](ChannelRecord& r) { r.remoteNumber = "0301234567"; },
     [](const ChannelRecord& r) { return r.remoteNumber.empty(); }},
    {"own_number", [](ChannelRecord& r) { r.ownNumber = "4711"; },
     [](const ChannelRecord& r) { return r.ownNumber.empty(); }},
    {"remote_query", [](ChannelRecord& r) { r.remoteQuery = true; },
     [](const ChannelRecord& r) { return !r.remoteQuery; }},
    {"onward_connect_tick", [](ChannelRecord& r) { r.onwardConnectTick = 99; },
     [](const ChannelRecord& r) { return r.onwardConnectTick == 0; }},
    {"onward_connect_time", [](ChannelRecord& r) { r.onwardConnectTime = someTime(); },
     [](const ChannelRecord& r) { return r.onwardConnectTime == platform::LocalTime(); }},
    {"dialogue_timer",
     [](ChannelRecord& r) {
         r.timerStart = 1000;
         r.timerMs = 3000;
     },
     [](const ChannelRecord& r) { return r.timerMs == 0 && r.timerStart == 0; }},
    {"delete_arm", [](ChannelRecord& r) { r.deleteArm = 3; },
     [](const ChannelRecord& r) { return r.deleteArm == 0; }},
    {"recording_gate", [](ChannelRecord& r) { r.recordStart = server::kRecordRecording; },
     [](const ChannelRecord& r) { return r.recordStart == server::kRecordWaitForVoice; }},
    {"held_inband_key", holdKeyFive,
     [](const ChannelRecord& r) { return r.inbandDtmf.heldKey() == 0; }},
    {"activity_list", [](ChannelRecord& r) { r.activityList = "?_start,"; },
     [](const ChannelRecord& r) { return r.activityList.empty(); }},
    {"record_path", [](ChannelRecord& r) { r.recordPath = "/work/mail/rec00001.pcm"; },
     [](const ChannelRecord& r) { return r.recordPath.empty(); }},
    {"transfer_byte", [](ChannelRecord& r) { r.transferByte = 1; },
     [](const ChannelRecord& r) { return r.transferByte == 0; }},
    {"connection_identifiers",
     [](ChannelRecord& r) {
         r.plci = 0x101;
         r.ncci = 0x10101;
         r.controller = 1;
         r.connectionPhase = server::ConnectionPhase::VoiceActive;
     },
     [](const ChannelRecord& r) {
         return r.plci == server::kNoIdentifier && r.ncci == server::kNoIdentifier &&
                r.controller == server::kNoIdentifier &&
                r.connectionPhase == server::ConnectionPhase::Cleared;
     }},
};

class LeftOver : public testing::TestWithParam<LeftOverCase> {
protected:
    void SetUp() override {
        table_.setChannelCount(1);
        ASSERT_TRUE(table_[0].sendRing.allocate(3, 128));
    }

    server::ChannelTable table_;
};

TEST_P(LeftOver, NextCallStartsWithoutIt) {
    ASSERT_EQ(table_.allocateChannel(), 0);
    GetParam().leave(table_[0]);
    ASSERT_FALSE(GetParam().clean(table_[0]));
    table_.freeChannel(0);
    ASSERT_EQ(table_.allocateChannel(), 0);
    EXPECT_TRUE(GetParam().clean(table_[0]));
    EXPECT_TRUE(table_[0].inUse);
}

INSTANTIATE_TEST_SUITE_P(Fields, LeftOver, testing::ValuesIn(kLeftOverCases),
                         testing_support::caseName<LeftOverCase>);

// The call profile belongs to the channel: the next call's lookup writes it anew, and what
// that lookup leaves alone stays as the previous call had it.
TEST_F(LeftOver, CallProfileOutlivesTheCall) {
    ASSERT_EQ(table_.allocateChannel(), 0);
    table_[0].callProfile.afterAnnouncement = 3;
    table_.freeChannel(0);
    ASSERT_EQ(table_.allocateChannel(), 0);
    EXPECT_EQ(table_[0].callProfile.afterAnnouncement, 3);
}

class SendRingOfACall : public LeftOver {
protected:
    // Three blocks sent and never confirmed, as when the caller hangs up during a prompt.
    void leaveThreeBlocksOutstanding() {
        const std::vector<std::uint8_t> block(128, 0x55);
        for (int n = 0; n < 3; ++n) {
            int slot = -1;
            table_[0].sendRing.fill(block, slot);
            table_[0].sendRing.advanceWrite();
        }
        ASSERT_FALSE(table_[0].sendRing.hasRoomFor(1));
    }
};

TEST_F(SendRingOfACall, IsEmptyAfterTheReleaseAndForTheNextCall) {
    ASSERT_EQ(table_.allocateChannel(), 0);
    leaveThreeBlocksOutstanding();
    table_.freeChannel(0);
    EXPECT_EQ(table_[0].sendRing.outstanding(), 0) << "late confirmations find no channel";
    ASSERT_EQ(table_.allocateChannel(), 0);
    EXPECT_EQ(table_[0].sendRing.outstanding(), 0);
    EXPECT_EQ(table_[0].sendRing.writeIndex(), 0);
    EXPECT_EQ(table_[0].sendRing.confirmIndex(), 0);
    EXPECT_TRUE(table_[0].sendRing.hasRoomFor(128));
    EXPECT_EQ(table_[0].sendRing.blocks(), 3) << "the buffers serve every call";
}

TEST_F(SendRingOfACall, IsEmptyForACallAllocatedWithoutARelease) {
    // A record whose call ended without the release (the CAPI link went away with it).
    ASSERT_EQ(table_.allocateChannel(), 0);
    leaveThreeBlocksOutstanding();
    table_[0].inUse = false;
    ASSERT_EQ(table_.allocateChannel(), 0);
    EXPECT_EQ(table_[0].sendRing.outstanding(), 0);
    EXPECT_EQ(table_[0].sendRing.blocks(), 3);
}

}  // namespace
