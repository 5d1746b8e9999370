// The notifications to the service manager, received on a notification socket of the test.
#include "platform/service_manager.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/descriptor_io.h"
#include "tests/support/temporary_directory.h"

namespace {

class ServiceManager : public testing::Test {
protected:
    void SetUp() override {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
                  0);
        setenv("NOTIFY_SOCKET", path_.c_str(), 1);
    }
    void TearDown() override { unsetenv("NOTIFY_SOCKET"); }

    std::string nextMessage() {
        char message[512];
        const ssize_t length = recv(socket_.get(), message, sizeof(message), MSG_DONTWAIT);
        return length > 0 ? std::string(message, static_cast<std::size_t>(length)) : "";
    }

    testing_support::TemporaryDirectory directory_;
    std::string path_ = directory_.file("notify");
    platform::Descriptor socket_{socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
};

TEST_F(ServiceManager, ReadyAliveAndStatusArrive) {
    platform::notifyServiceReady();
    platform::notifyServiceAlive();
    platform::notifyServiceStatus("Watchdog aktiv");
    EXPECT_EQ(nextMessage(), "READY=1");
    EXPECT_EQ(nextMessage(), "WATCHDOG=1");
    EXPECT_EQ(nextMessage(), "STATUS=Watchdog aktiv");
    EXPECT_EQ(nextMessage(), "");
}

TEST_F(ServiceManager, StatusTextCannotAddAssignments) {
    platform::notifyServiceStatus("Anruf von\nREADY=1\r\n");
    EXPECT_EQ(nextMessage(), "STATUS=Anruf von READY=1  ");
}

}  // namespace
