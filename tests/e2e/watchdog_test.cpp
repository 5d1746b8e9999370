// The real tv_serv against the watchdog daemon's core and socket on a private socket, and
// against a notification socket standing in for systemd: a healthy server keeps the
// daemon quiet, a killed or hung one leads to Enter and then to the (replaced) restart,
// 40 seconds after it when a call was active; systemd hears READY, STATUS and WATCHDOG.
//
// The test's thread serves the daemon and moves its clock, so the daemon's seconds pass
// only when the test says so, while tv_serv ticks in real time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>

#include "platform/descriptor_io.h"
#include "sim/exchange_server.h"
#include "tests/driver/korvex_for_tests.h"
#include "tests/e2e/server_installation.h"
#include "tests/e2e/tv_serv_process.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using testing_support::kEnterKeys;

class TvServWatchdog : public testing::Test {
protected:
    void SetUp() override {
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nWAITTIMENOMAIL=1\r\n");
        e2e::writeServerInstallation(installation_);
        std::string error;
        exchange_ = sim::ExchangeServer::start({}, 0, error);
        ASSERT_NE(exchange_, nullptr) << error;
        ASSERT_TRUE(exchange_->writeCapiConfiguration(installation_.file("home")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, notifyPath_.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(notifications_.get(), reinterpret_cast<const sockaddr*>(&address),
                       sizeof(address)),
                  0);
    }

    // Starts tv_serv and serves the daemon until the server listens on the line and has
    // started the watchdog.
    void startServer() {
        std::vector<std::string> environment = e2e::serverEnvironment(installation_);
        environment.push_back("NOTIFY_SOCKET=" + notifyPath_);
        server_ =
            std::make_unique<e2e::TvServProcess>(environment, installation_.file("tv_serv.log"));
        ASSERT_TRUE(server_->running());
        ASSERT_TRUE(daemon_.serveUntil([&] {
            return daemon_.core().timeoutPending() &&
                   exchange_->run([](sim::Exchange& exchange) { return exchange.isListening(1); });
        })) << installation_.read("tv_serv.log");
    }

    // Lets nine of the daemon's seconds pass and serves until the server's heartbeat has
    // set the count back: the server is alive. The nine seconds pass just after a
    // heartbeat, so the server's next one, a real second later, cannot fall among them.
    bool heartbeatAfterNineSeconds() {
        daemon_.elapseSeconds(1);
        if (!daemon_.serveUntil([&] { return daemon_.core().heartbeatCount() == 0; })) {
            return false;
        }
        daemon_.elapseSeconds(9);
        return daemon_.core().heartbeatCount() == 9 &&
               daemon_.serveUntil([&] { return daemon_.core().heartbeatCount() == 0; });
    }

    std::vector<std::string> takeNotifications() {
        std::vector<std::string> messages;
        char message[512];
        ssize_t length = 0;
        while ((length = recv(notifications_.get(), message, sizeof(message), MSG_DONTWAIT)) > 0) {
            messages.emplace_back(message, static_cast<std::size_t>(length));
        }
        return messages;
    }

    // Kills or stops the server and takes what it sent before, so that the daemon's seconds
    // count from its very last heartbeat.
    void endServer(int signal) {
        server_->sendSignal(signal);
        if (signal == SIGSTOP) {
            ASSERT_TRUE(server_->waitUntilStopped());
        } else {
            ASSERT_NE(server_->waitForExit(), -1);
        }
        daemon_.serveFor(200ms);
    }

    // After the server's end: Enter ten seconds after its last heartbeat, the restart at the
    // first second past the limit, and nothing before.
    void expectEnterThenRestartAfter(int restartSecond) {
        daemon_.elapseSeconds(9);
        EXPECT_TRUE(daemon_.keys().empty());
        daemon_.elapseSeconds(1);
        EXPECT_EQ(daemon_.keys(), kEnterKeys);
        daemon_.elapseSeconds(restartSecond - 11);
        EXPECT_EQ(daemon_.restarts(), 0);
        daemon_.elapseSeconds(1);
        EXPECT_EQ(daemon_.restarts(), 1);
        EXPECT_EQ(daemon_.keys(), kEnterKeys);
    }

    testing_support::TemporaryDirectory installation_;
    testing_support::KorvexForTests daemon_;
    std::unique_ptr<sim::ExchangeServer> exchange_;
    std::string notifyPath_ = installation_.file("notify");
    platform::Descriptor notifications_{socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    std::unique_ptr<e2e::TvServProcess> server_;
};

TEST_F(TvServWatchdog, HealthyServerKeepsTheDaemonQuiet) {
    startServer();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(heartbeatAfterNineSeconds()) << round;
    }
    EXPECT_EQ(daemon_.core().controlByte(), 0x03);
    EXPECT_TRUE(daemon_.keys().empty());
    EXPECT_EQ(daemon_.restarts(), 0);
}

TEST_F(TvServWatchdog, KilledServerLeadsToEnterThenRestart) {
    startServer();
    ASSERT_TRUE(heartbeatAfterNineSeconds());
    endServer(SIGKILL);
    expectEnterThenRestartAfter(181);
}

TEST_F(TvServWatchdog, HungServerLeadsToEnterThenRestart) {
    startServer();
    ASSERT_TRUE(heartbeatAfterNineSeconds());
    endServer(SIGSTOP);
    expectEnterThenRestartAfter(181);
}

TEST_F(TvServWatchdog, ServerKilledDuringACallLeadsToTheRestartAfterFortySeconds) {
    startServer();
    sim::IncomingCall offered;
    offered.from = "0301234567";
    offered.to = "4711";
    std::string error;
    const int call =
        exchange_->run([&](sim::Exchange& exchange) { return exchange.placeCall(offered, error); });
    ASSERT_GT(call, 0) << error;
    ASSERT_TRUE(daemon_.serveUntil([&] { return daemon_.core().controlByte() == 0x83; }))
        << installation_.read("tv_serv.log");
    endServer(SIGKILL);
    expectEnterThenRestartAfter(41);
}

TEST_F(TvServWatchdog, StoppedServerStopsTheWatchdog) {
    startServer();
    ASSERT_TRUE(heartbeatAfterNineSeconds());
    server_->sendSignal(SIGTERM);
    ASSERT_TRUE(daemon_.serveUntil([&] { return daemon_.core().controlByte() == 0x00; }));
    EXPECT_EQ(server_->waitForExit(), 0);
    daemon_.elapseSeconds(300);
    EXPECT_TRUE(daemon_.keys().empty());
    EXPECT_EQ(daemon_.restarts(), 0);
}

TEST_F(TvServWatchdog, SystemdHearsReadyStatusAndHeartbeat) {
    startServer();
    std::vector<std::string> messages;
    ASSERT_TRUE(daemon_.serveUntil([&] {
        for (std::string& message : takeNotifications()) {
            messages.push_back(std::move(message));
        }
        return std::count(messages.begin(), messages.end(), "WATCHDOG=1") >= 2;
    })) << installation_.read("tv_serv.log");
    const auto ready = std::find(messages.begin(), messages.end(), "READY=1");
    ASSERT_NE(ready, messages.end());
    // Ready once CAPI is up, before the first tick's heartbeat.
    EXPECT_LT(ready, std::find(messages.begin(), messages.end(), "WATCHDOG=1"));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "STATUS=Watchdog aktiv"), messages.end());
}

}  // namespace
