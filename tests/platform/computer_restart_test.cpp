// The computer's restart through the configured command.
#include "platform/computer_restart.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Never the real restart: every test names its command.
class ComputerRestart : public testing::Test {
protected:
    void TearDown() override { setenv("TELVANTA_RESTART_COMMAND", "true", 1); }
};

TEST_F(ComputerRestart, ConfiguredCommandThatSucceedsStartsTheRestart) {
    setenv("TELVANTA_RESTART_COMMAND", "true", 1);
    EXPECT_EQ(platform::restartComputer(), std::nullopt);
}

TEST_F(ComputerRestart, FailingOrMissingCommandNamesTheFailedStep) {
    setenv("TELVANTA_RESTART_COMMAND", "false", 1);
    EXPECT_EQ(platform::restartComputer(), "false failed");
    setenv("TELVANTA_RESTART_COMMAND", "/nonexistent/restart", 1);
    EXPECT_EQ(platform::restartComputer(), "/nonexistent/restart failed");
}

}  // namespace
