// The restart with TELVANTA_RESTART_COMMAND in place of reboot(2): the command runs, and
// the daemon goes on afterwards.
#include "driver/computer_reset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temporary_directory.h"

namespace {

TEST(ComputerReset, ConfiguredCommandReplacesTheReboot) {
    testing_support::TemporaryDirectory directory;
    const std::string command = directory.file("restart");
    directory.write("restart", "#!/bin/sh\necho restarted >> \"$0.ran\"\n");
    ASSERT_EQ(chmod(command.c_str(), 0755), 0);
    setenv("TELVANTA_RESTART_COMMAND", command.c_str(), 1);
    korvex::resetComputer();
    EXPECT_EQ(directory.read("restart.ran"), "restarted\n");
    setenv("TELVANTA_RESTART_COMMAND", "true", 1);
}

}  // namespace
