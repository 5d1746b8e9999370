// The daemon's socket: port accesses of clients, its permissions, one daemon per socket,
// and the watchdog's seconds taken from the clock.
#include "driver/korvex_service.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>

#include "platform/clock.h"
#include "platform/descriptor_io.h"
#include "platform/simulated_ports.h"
#include "tests/driver/korvex_for_tests.h"

namespace {

using namespace std::chrono_literals;
using testing_support::kEnterKeys;
using testing_support::KorvexForTests;

int connectTo(const std::string& path) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return descriptor;
}

TEST(KorvexService, PortsAnswerThroughTheSocket) {
    KorvexForTests daemon;
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x63E); }), 0x42);
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x63F); }), 0x00);
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x640); }), 0xFF);
    daemon.whileServing([] { platform::writePortByte(0x63F, 0x81); });
    EXPECT_EQ(daemon.core().controlByte(), 0x81);
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x63F); }), 0x01);
}

TEST(KorvexService, WithoutDaemonAPortReadsFFAndAWriteIsLost) {
    testing_support::TemporaryDirectory directory;
    setenv("TELVANTA_KORVEX_SOCKET", directory.file("korvex.sock").c_str(), 1);
    EXPECT_EQ(platform::readPortByte(0x63E), 0xFF);
    platform::writePortByte(0x63F, 0x01);
    EXPECT_EQ(platform::readPortByte(0x63F), 0xFF);
    unsetenv("TELVANTA_KORVEX_SOCKET");
    EXPECT_EQ(platform::simulatedPortSocketPath(), "/run/telvanta/korvex.sock");
}

TEST(KorvexService, SocketIsOpenToItsGroupOnlyAndGoesWithTheDaemon) {
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file("run/korvex.sock");
    platform::FakeClock clock;
    testing_support::RecordingKeys keys;
    korvex::KorvexCore core(testing_support::kDefaultKorvexSettings,
                            {keys, [](std::uint16_t) { return std::nullopt; }, [] {}});
    const gid_t group = getgid() == 0 ? 1 : getgid();
    std::string error;
    {
        auto service = korvex::KorvexService::listen(path, group, core, clock, error);
        ASSERT_NE(service, nullptr) << error;
        struct stat node {};
        ASSERT_EQ(stat(path.c_str(), &node), 0);
        EXPECT_TRUE(S_ISSOCK(node.st_mode));
        EXPECT_EQ(node.st_mode & 0777, 0660u);
        EXPECT_EQ(node.st_gid, group);
        EXPECT_FALSE(std::filesystem::exists(path + ".neu"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(KorvexService, SecondDaemonOnTheSocketIsRefusedAndAStaleSocketIsReplaced) {
    KorvexForTests daemon;
    platform::FakeClock clock;
    testing_support::RecordingKeys keys;
    korvex::KorvexCore core(testing_support::kDefaultKorvexSettings,
                            {keys, [](std::uint16_t) { return std::nullopt; }, [] {}});
    std::string error;
    // The first daemon's listening socket answers a connection by itself.
    EXPECT_EQ(korvex::KorvexService::listen(daemon.socketPath(), std::nullopt, core, clock, error),
              nullptr);
    EXPECT_EQ(error, "Unter " + daemon.socketPath() + " läuft bereits ein Watchdog-Dienst.");
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x63E); }), 0x42);

    // A socket file left behind by a daemon that died: nobody answers, it is taken over.
    testing_support::TemporaryDirectory directory;
    const std::string stale = directory.file("korvex.sock");
    {
        const platform::Descriptor left(socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(left.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
                  0);
    }
    EXPECT_NE(korvex::KorvexService::listen(stale, std::nullopt, core, clock, error), nullptr)
        << error;
}

TEST(KorvexService, RequestOfUnknownKindEndsThatConnectionOnly) {
    KorvexForTests daemon;
    const platform::Descriptor bad(connectTo(daemon.socketPath()));
    ASSERT_EQ(send(bad.get(), "X\x3E\x06\x00", 4, MSG_NOSIGNAL), 4);
    char answer = 0;
    ssize_t received = -1;
    EXPECT_TRUE(daemon.serveUntil([&] {
        received = recv(bad.get(), &answer, 1, MSG_DONTWAIT);
        return received >= 0;
    }));
    EXPECT_EQ(received, 0);
    EXPECT_EQ(daemon.whileServing([] { return platform::readPortByte(0x63E); }), 0x42);
}

TEST(KorvexService, RequestsInPiecesAndSeveralOnOneConnection) {
    KorvexForTests daemon;
    const platform::Descriptor client(connectTo(daemon.socketPath()));
    // Read the signature in two pieces, then a write and a read in one.
    ASSERT_EQ(send(client.get(), "R\x3E", 2, MSG_NOSIGNAL), 2);
    daemon.serveUntil([] { return false; }, 50ms);
    ASSERT_EQ(send(client.get(), "\x06\x00W\x3F\x06\x01R\x3F\x06\x00", 10, MSG_NOSIGNAL), 10);
    std::string answers;
    EXPECT_TRUE(daemon.serveUntil([&] {
        char chunk[8];
        const ssize_t received = recv(client.get(), chunk, sizeof(chunk), MSG_DONTWAIT);
        if (received > 0) {
            answers.append(chunk, static_cast<std::size_t>(received));
        }
        return answers.size() >= 3;
    }));
    EXPECT_EQ(answers, std::string("\x42\x01\x01", 3));
}

TEST(KorvexService, MissingHeartbeatOnTheClockTypesEnterThenRestarts) {
    KorvexForTests daemon;
    daemon.whileServing([] { platform::writePortByte(0x63F, 0x01); });
    daemon.elapseSeconds(9);
    EXPECT_TRUE(daemon.keys().empty());
    daemon.elapseSeconds(1);
    EXPECT_EQ(daemon.keys(), kEnterKeys);
    daemon.elapseSeconds(170);
    EXPECT_EQ(daemon.restarts(), 0);
    daemon.elapseSeconds(1);
    EXPECT_EQ(daemon.restarts(), 1);
}

TEST(KorvexService, LateSecondIsNotMadeUpFor) {
    KorvexForTests daemon;
    daemon.whileServing([] { platform::writePortByte(0x63F, 0x01); });
    // The daemon was held up for a minute: one time-out, not sixty, and the next one a
    // second later.
    daemon.passTime(60s);
    EXPECT_EQ(daemon.core().heartbeatCount(), 1u);
    daemon.passTime(999ms);
    EXPECT_EQ(daemon.core().heartbeatCount(), 1u);
    daemon.passTime(1ms);
    EXPECT_EQ(daemon.core().heartbeatCount(), 2u);
}

}  // namespace
