// Single instance and requests to windows by title, over title sockets.
#include "platform/window_presence.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
using platform::InstanceStart;
using platform::WindowRequest;

// This is the file a WindowTitleSocket for "Telvanta - VoiceServer" uses inside XDG_RUNTIME_DIR;
// the spaces in the title appear as %20.
constexpr const char* kServerSocket = "tvwin-Telvanta%20-%20VoiceServer.sock";

// The path is copied without a terminator. The zeroed address supplies the terminator as long as
// the path is shorter than sun_path.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    return address;
}

// A client connection to a socket file; -1 when nobody listens.
int connectTo(const std::string& path) {
    // A failed socket() also leads to -1, because connect on -1 fails and the descriptor is then
    // closed.
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

void sendText(int descriptor, std::string_view text) {
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE.
    ASSERT_EQ(send(descriptor, text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
}

// True when the other side has closed the connection (end of file, nothing pending).
bool closedByServer(int descriptor) {
    // MSG_DONTWAIT keeps recv from blocking. An open connection with nothing pending gives -1
    // (EAGAIN) and pending data gives 1, so only end of file yields true.
    char byte = 0;
    return recv(descriptor, &byte, 1, MSG_DONTWAIT) == 0;
}

class WindowPresence : public testing::Test {
protected:
    // Each test points XDG_RUNTIME_DIR at its own fresh directory, so sockets of other tests or
    // running instances are never seen.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", directory_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    // Waits until the socket has a request and returns what arrived.
    static std::vector<WindowRequest> requestsOf(platform::WindowTitleSocket& socket) {
        // A poll timeout is recorded as a failure, but takeRequests still runs, so the caller then
        // sees an empty list.
        pollfd waiting{socket.descriptor(), POLLIN, 0};
        EXPECT_EQ(poll(&waiting, 1, 2000), 1);
        return socket.takeRequests();
    }

    testing_support::TemporaryDirectory directory_;
};

// The first claim listens under the title. The second finds it, sends Raise and gets no socket,
// and the first must receive exactly that one request.
TEST_F(WindowPresence, SecondStartRaisesTheFirst) {
    platform::InstanceClaim first = platform::claimSingleInstance("Telvanta - VoiceServer");
    ASSERT_EQ(first.start, InstanceStart::First);
    ASSERT_TRUE(first.socket);

    const platform::InstanceClaim second = platform::claimSingleInstance("Telvanta - VoiceServer");
    EXPECT_EQ(second.start, InstanceStart::AnotherRaised);
    EXPECT_FALSE(second.socket);
    EXPECT_EQ(requestsOf(*first.socket), std::vector<WindowRequest>{WindowRequest::Raise});
}

// A title matches when the given text is a case-insensitive prefix of it. Once the socket is
// destroyed, the window no longer exists.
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

// The request must reach both windows whose titles start with the given text. The result is false
// when no title matches.
TEST_F(WindowPresence, CloseRequestReachesEveryMatchingWindow) {
    auto log = platform::WindowTitleSocket::listen("Telvanta - PCM-Wiedergabe a.pcm");
    auto other = platform::WindowTitleSocket::listen("Telvanta - PCM-Wiedergabe b.pcm");
    ASSERT_TRUE(log && other);
    EXPECT_TRUE(platform::sendWindowRequest("Telvanta - PCM-Wiedergabe", WindowRequest::Close));
    EXPECT_EQ(requestsOf(*log), std::vector<WindowRequest>{WindowRequest::Close});
    EXPECT_EQ(requestsOf(*other), std::vector<WindowRequest>{WindowRequest::Close});
    EXPECT_FALSE(platform::sendWindowRequest("Telvanta - Anrufliste", WindowRequest::Close));
}

// After close, the socket file remains but nobody listens on it, so connecting to it fails. The
// claim must then take the name over and start as First rather than treating it as another
// instance.
TEST_F(WindowPresence, SocketLeftByADeadProgramIsTakenOver) {
    // A bound socket whose owner never listens stands for a program that died.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(directory_.file(kServerSocket));
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(stale);

    const platform::InstanceClaim claim = platform::claimSingleInstance("Telvanta - VoiceServer");
    EXPECT_EQ(claim.start, InstanceStart::First);
}

// A connection that sends nothing must not be turned into a request.
TEST_F(WindowPresence, ConnectionWithoutRequestIsIgnored) {
    auto socket = platform::WindowTitleSocket::listen("Telvanta - Anrufliste");
    ASSERT_TRUE(socket);
    EXPECT_TRUE(platform::windowExists("Telvanta - Anrufliste"));  // connects and says nothing
    EXPECT_TRUE(requestsOf(*socket).empty());
}

// A request counts only once its newline has arrived, so the first piece alone yields nothing.
TEST_F(WindowPresence, RequestArrivingInPiecesIsHeard) {
    auto socket = platform::WindowTitleSocket::listen("Telvanta - VoiceServer");
    ASSERT_TRUE(socket);
    const int client = connectTo(directory_.file(kServerSocket));
    ASSERT_GE(client, 0);
    EXPECT_TRUE(requestsOf(*socket).empty());  // connected, nothing said yet
    sendText(client, "rai");
    EXPECT_TRUE(requestsOf(*socket).empty());
    sendText(client, "se\n");
    EXPECT_EQ(requestsOf(*socket), std::vector<WindowRequest>{WindowRequest::Raise});
    close(client);
}

// The fake clock drives the timeouts. early connects first, then twenty silent connections follow
// one fake second later, which exceeds the limit on waiting connections, and the first of the
// crowd is closed while the last stays open. After five more fake seconds, the next activity (the
// close request) also shows early, silent for 6 s, and crowd.back(), silent for 5 s, closed.
TEST_F(WindowPresence, SilentConnectionsAreClosedAfterAWhileOrWhenTooMany) {
    platform::FakeClock clock;
    auto socket = platform::WindowTitleSocket::listen("Telvanta - VoiceServer", clock);
    ASSERT_TRUE(socket);
    const int early = connectTo(directory_.file(kServerSocket));
    ASSERT_GE(early, 0);
    EXPECT_TRUE(requestsOf(*socket).empty());
    clock.advance(1s);
    std::vector<int> crowd;
    for (int n = 0; n < 20; ++n) {
        crowd.push_back(connectTo(directory_.file(kServerSocket)));
        ASSERT_GE(crowd.back(), 0);
        EXPECT_TRUE(requestsOf(*socket).empty());
    }
    EXPECT_TRUE(closedByServer(crowd.front())) << "the oldest beyond the limit is closed";
    EXPECT_FALSE(closedByServer(crowd.back()));

    clock.advance(5s);
    const int asking = connectTo(directory_.file(kServerSocket));
    sendText(asking, "close\n");
    EXPECT_EQ(requestsOf(*socket), std::vector<WindowRequest>{WindowRequest::Close});
    EXPECT_TRUE(closedByServer(early));
    EXPECT_TRUE(closedByServer(crowd.back()));
    for (const int descriptor : crowd) {
        close(descriptor);
    }
    close(early);
    close(asking);
}

// A socket directory that another user could have made or can reach is not used: a program
// listening there under the server's title is neither asked nor believed.
struct UnsafeCase {
    // name labels the instantiated test through caseName.
    const char* name;
    // Makes `directory` (which holds a listening socket) unsafe; the directory to point
    // XDG_RUNTIME_DIR at, or empty to skip the case on this machine.
    std::function<std::string(const std::string& directory)> spoil;
};

const UnsafeCase kUnsafeCases[] = {
    {"OpenToOthers",
     [](const std::string& directory) {
         // 0755 gives other users read and search access to the directory.
         chmod(directory.c_str(), 0755);
         return directory;
     }},
    {"OwnedByAnotherUser",
     [](const std::string& directory) {
         // Giving the directory away only works with the right to change its owner. Otherwise the
         // empty result skips the case.
         return chown(directory.c_str(), 65534, 65534) == 0 ? directory : std::string();
     }},
    {"SymbolicLink",
     [](const std::string& directory) {
         // The link inside the directory points to the directory itself, so the squatter's socket
         // is reachable through a symbolic link.
         const std::string link = directory + "/link";
         EXPECT_EQ(symlink(directory.c_str(), link.c_str()), 0);
         return link;
     }},
    {"Missing", [](const std::string& directory) { return directory + "/missing"; }},
};

class UnsafeSocketDirectory : public testing::TestWithParam<UnsafeCase> {
protected:
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    testing_support::TemporaryDirectory directory_;
};

// The squatter listens before the directory is spoiled, so in every case a client that trusted the
// directory would reach it.
TEST_P(UnsafeSocketDirectory, IsRefused) {
    // Someone else's program listens under the server's title.
    const int squatter = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(directory_.file(kServerSocket));
    ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(squatter, 4), 0);
    const std::string runtime =
        GetParam().spoil(directory_.path().substr(0, directory_.path().size() - 1));
    if (runtime.empty()) {
        close(squatter);
        GTEST_SKIP() << "needs the right to give a directory away";
    }
    // XDG_RUNTIME_DIR is set only now, after the squatter is in place and the directory has been
    // spoiled.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    const platform::InstanceClaim claim = platform::claimSingleInstance("Telvanta - VoiceServer");
    EXPECT_EQ(claim.start, InstanceStart::UnsafeDirectory);
    EXPECT_FALSE(claim.socket);
    // The problem text must name the refused directory.
    EXPECT_NE(claim.problem.find("Das Verzeichnis " + runtime), std::string::npos) << claim.problem;
    // Every entry point must refuse the directory: existence checks, requests and listening.
    EXPECT_FALSE(platform::windowExists("Telvanta - VoiceServer"));
    EXPECT_FALSE(platform::sendWindowRequest("Telvanta", WindowRequest::Close));
    EXPECT_FALSE(platform::WindowTitleSocket::listen("Telvanta - Anrufliste"));
    pollfd waiting{squatter, POLLIN, 0};
    // A zero-timeout poll on the listening squatter would be readable if any connection were
    // pending.
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "nobody connected to the squatter";
    close(squatter);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsafeSocketDirectory, testing::ValuesIn(kUnsafeCases),
                         testing_support::caseName<UnsafeCase>);

}  // namespace
