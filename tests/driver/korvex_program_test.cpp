// The program korvex: settings from system.ini, its socket, and the end on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/simulated_ports.h"
#include "tests/support/temporary_directory.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class KorvexProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_SYSTEMINI", directory_.file("system.ini").c_str(), 1);
        setenv("TELVANTA_KORVEX_SOCKET", socket_.c_str(), 1);
    }
    void TearDown() override {
        if (pid_ != 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        unsetenv("TELVANTA_KORVEX_SOCKET");
        unsetenv("TELVANTA_SYSTEMINI");
    }

    void start(std::vector<std::string> arguments = {}) {
        std::string program = TELVANTA_KORVEX;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    }

    // The exit status, or -1 when it did not end within five seconds.
    int waitForExit() {
        for (int step = 0; step < 500; ++step) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    bool untilListening() {
        for (int step = 0; step < 500; ++step) {
            if (std::filesystem::exists(socket_)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    testing_support::TemporaryDirectory directory_;
    std::string socket_ = directory_.file("run/korvex.sock");
    pid_t pid_ = 0;
};

TEST_F(KorvexProgram, ServesThePortsOfItsSettingsAndEndsOnSigterm) {
    directory_.write("system.ini", "[KORVEX]\r\nIO_SIM=300\r\n");
    start();
    ASSERT_TRUE(untilListening());
    EXPECT_EQ(platform::readPortByte(0x300), 0x42);
    EXPECT_EQ(platform::readPortByte(0x301), 0x00);
    EXPECT_EQ(platform::readPortByte(0x63E), 0xFF);
    kill(pid_, SIGTERM);
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket_));
}

TEST_F(KorvexProgram, UnknownGroupOrArgumentEndsWithStatusTwo) {
    start({"--group", "keine-solche-gruppe"});
    EXPECT_EQ(waitForExit(), 2);
    start({"--gruppe"});
    EXPECT_EQ(waitForExit(), 2);
    EXPECT_FALSE(std::filesystem::exists(socket_));
}

}  // namespace
