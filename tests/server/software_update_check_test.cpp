// The update folder check: due only after the interval, ready only when the folder held the
// same non-zero size at two checks and no empty file.
#include "server/engine/software_update_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temporary_directory.h"

namespace {

using server::SoftwareUpdateCheck;
using server::UpdateState;
using testing_support::TemporaryDirectory;

class SoftwareUpdateCheckTest : public testing::Test {
protected:
    void SetUp() override {
        mkdir(program_.file("swupdate").c_str(), 0755);
        check_.setInterval(600);
        clock_.advance(std::chrono::seconds(600));
    }

    UpdateState checkAfter(std::chrono::seconds wait) {
        clock_.advance(wait);
        return check_.check().state;
    }

    TemporaryDirectory program_;
    platform::FakeClock clock_;
    SoftwareUpdateCheck check_{clock_, program_.path()};
};

TEST_F(SoftwareUpdateCheckTest, StableFolderIsReadyAtTheSecondCheck) {
    program_.write("swupdate/tv_serv", std::string(1000, 'x'));
    EXPECT_EQ(checkAfter(std::chrono::seconds(0)), UpdateState::Copying);
    EXPECT_EQ(checkAfter(std::chrono::seconds(599)), UpdateState::NotDue);
    clock_.advance(std::chrono::seconds(1));
    const server::UpdateCheckResult result = check_.check();
    EXPECT_EQ(result.state, UpdateState::Ready);
    EXPECT_EQ(result.totalBytes, 1000u);
}

TEST_F(SoftwareUpdateCheckTest, GrowingFolderIsNeverReady) {
    for (int round = 1; round <= 4; ++round) {
        program_.write("swupdate/tv_serv", std::string(static_cast<std::size_t>(round) * 100, 'x'));
        const server::UpdateCheckResult result = check_.check();
        EXPECT_EQ(result.state, UpdateState::Copying);
        EXPECT_EQ(result.totalBytes, static_cast<std::uint64_t>(round) * 100);
        clock_.advance(std::chrono::seconds(600));
    }
}

TEST_F(SoftwareUpdateCheckTest, EmptyFileKeepsTheUpdateWaiting) {
    program_.write("swupdate/tv_serv", std::string(1000, 'x'));
    program_.write("swupdate/tv_log", "");
    EXPECT_EQ(checkAfter(std::chrono::seconds(0)), UpdateState::Copying);
    EXPECT_EQ(checkAfter(std::chrono::seconds(600)), UpdateState::Copying);
    program_.write("swupdate/tv_log", "y");
    EXPECT_EQ(checkAfter(std::chrono::seconds(600)), UpdateState::Copying);
    EXPECT_EQ(checkAfter(std::chrono::seconds(600)), UpdateState::Ready);
}

TEST_F(SoftwareUpdateCheckTest, EmptyOrMissingFolderMeansNoUpdate) {
    EXPECT_EQ(checkAfter(std::chrono::seconds(0)), UpdateState::NoUpdate);
    rmdir(program_.file("swupdate").c_str());
    EXPECT_EQ(checkAfter(std::chrono::seconds(600)), UpdateState::NoUpdate);
}

TEST_F(SoftwareUpdateCheckTest, FirstCheckWaitsForTheIntervalSinceTheStartOfTheClock) {
    platform::FakeClock early;
    SoftwareUpdateCheck check(early, program_.path());
    check.setInterval(600);
    EXPECT_EQ(check.check().state, UpdateState::NotDue);
    early.advance(std::chrono::seconds(600));
    EXPECT_EQ(check.check().state, UpdateState::NoUpdate);
}

}  // namespace
