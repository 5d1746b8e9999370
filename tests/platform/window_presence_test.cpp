// Single instance and requests to windows by title, over title sockets.
#include "platform/window_presence.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temporary_directory.h"

namespace {

using platform::InstanceStart;
using platform::WindowRequest;

class WindowPresence : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_RUNTIME_DIR", directory_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Waits until the socket has a request and returns what arrived.
    static std::vector<WindowRequest> requestsOf(platform::WindowTitleSocket& socket) {
        pollfd waiting{socket.descriptor(), POLLIN, 0};
        EXPECT_EQ(poll(&waiting, 1, 2000), 1);
        return socket.takeRequests();
    }

    testing_support::TemporaryDirectory directory_;
};

TEST_F(WindowPresence, SecondStartRaisesTheFirst) {
    platform::InstanceClaim first = platform::claimSingleInstance("Telvanta - VoiceServer");
    ASSERT_EQ(first.start, InstanceStart::First);
    ASSERT_TRUE(first.socket);

    const platform::InstanceClaim second = platform::claimSingleInstance("Telvanta - VoiceServer");
    EXPECT_EQ(second.start, InstanceStart::AnotherRaised);
    EXPECT_FALSE(second.socket);
    EXPECT_EQ(requestsOf(*first.socket), std::vector<WindowRequest>{WindowRequest::Raise});
}

TEST_F(WindowPresence, ExistsByTitlePrefixWithoutCase) {
    EXPECT_FALSE(platform::windowExists("Telvanta - Log"));
    auto socket = platform::WindowTitleSocket::listen("Telvanta - Logbuch");
    ASSERT_TRUE(socket);
    EXPECT_TRUE(platform::windowExists("Telvanta - Log"));
    EXPECT_TRUE(platform::windowExists("TELVANTA - LOGBUCH"));
    EXPECT_FALSE(platform::windowExists("Telvanta - VoiceServer"));
    socket.reset();
    EXPECT_FALSE(platform::windowExists("Telvanta - Log"));
}

TEST_F(WindowPresence, CloseRequestReachesEveryMatchingWindow) {
    auto log = platform::WindowTitleSocket::listen("Telvanta - PCM-Wiedergabe a.pcm");
    auto other = platform::WindowTitleSocket::listen("Telvanta - PCM-Wiedergabe b.pcm");
    ASSERT_TRUE(log && other);
    EXPECT_TRUE(platform::sendWindowRequest("Telvanta - PCM-Wiedergabe", WindowRequest::Close));
    EXPECT_EQ(requestsOf(*log), std::vector<WindowRequest>{WindowRequest::Close});
    EXPECT_EQ(requestsOf(*other), std::vector<WindowRequest>{WindowRequest::Close});
    EXPECT_FALSE(platform::sendWindowRequest("Telvanta - Anrufliste", WindowRequest::Close));
}

TEST_F(WindowPresence, SocketLeftByADeadProgramIsTakenOver) {
    // A bound socket whose owner never listens stands for a program that died.
    const std::string path = directory_.path() + "tvwin-Telvanta%20-%20VoiceServer.sock";
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    const platform::InstanceClaim claim = platform::claimSingleInstance("Telvanta - VoiceServer");
    EXPECT_EQ(claim.start, InstanceStart::First);
}

TEST_F(WindowPresence, ConnectionWithoutRequestIsIgnored) {
    auto socket = platform::WindowTitleSocket::listen("Telvanta - Anrufliste");
    ASSERT_TRUE(socket);
    EXPECT_TRUE(platform::windowExists("Telvanta - Anrufliste"));  // connects and says nothing
    EXPECT_TRUE(requestsOf(*socket).empty());
}

}  // namespace
