// The gateway's CAPI port serves the users AllowedUsers names and the gateway's own user;
// other users' connections are closed unanswered, with their uid in the log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/sipgw/gateway_fixture.h"
#include "tests/support/case_name.h"

namespace sipgw_test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kStatusAnswer = "Anwendungen: 0, Gespräche: 0\n";

// Sets [Network] AllowedUsers in the fixture's tvsipgw.ini.
void allowUsers(GatewayFixture& gateway, const std::string& users) {
    std::string ini = gateway.directory.read("tvsipgw.ini");
    const std::string section = "[Network]\n";
    ini.insert(ini.find(section) + section.size(), "AllowedUsers=" + users + "\n");
    gateway.directory.write("tvsipgw.ini", ini);
}

// What the port answers to the status command, asked by a child process that runs as
// `user` (or as this test's user): the whole answer, empty when the connection was closed
// unanswered.
std::string statusAnswerFor(std::uint16_t port, std::optional<uid_t> user) {
    int answer[2];
    if (::pipe(answer) != 0) {
        return "pipe fehlgeschlagen";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) {
            ::_exit(2);
        }
        const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval timeout{5, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::send(connection, "status\n", 7, MSG_NOSIGNAL) != 7) {
            ::_exit(1);
        }
        char buffer[256];
        ssize_t received = 0;
        while ((received = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
            if (::write(answer[1], buffer, static_cast<std::size_t>(received)) != received) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string text;
    char buffer[256];
    ssize_t received = 0;
    while ((received = ::read(answer[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(received));
    }
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return text;
}

// Whether the gateway's output shows `text` within five seconds.
bool gatewaySays(const GatewayFixture& gateway, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gateway.output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CapiPortAccess, TheGatewaysOwnUserIsServedByDefault) {
    GatewayFixture gateway(0);
    ASSERT_TRUE(gateway.start()) << gateway.output();
    EXPECT_EQ(statusAnswerFor(gateway.capiPort, std::nullopt), kStatusAnswer);
}

struct AccessCase {
    const char* name;
    std::optional<std::string> allowedUsers;  // none: the key is left out
    bool nobodyServed;
};

class CapiPortAccessOfAnotherUser : public testing::TestWithParam<AccessCase> {};

// Only root can connect as another user: the child becomes nobody before it connects.
TEST_P(CapiPortAccessOfAnotherUser, IsServedOnlyWhenAllowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can connect as another user";
    }
    const AccessCase& row = GetParam();
    GatewayFixture gateway(0);
    if (row.allowedUsers) {
        allowUsers(gateway, *row.allowedUsers);
    }
    ASSERT_TRUE(gateway.start()) << gateway.output();
    EXPECT_EQ(statusAnswerFor(gateway.capiPort, kNobody), row.nobodyServed ? kStatusAnswer : "");
    const std::string refusal = "CAPI-Verbindung von Benutzer-ID 65534 abgewiesen";
    if (row.nobodyServed) {
        EXPECT_EQ(gateway.output().find(refusal), std::string::npos) << gateway.output();
    } else {
        EXPECT_TRUE(gatewaySays(gateway, refusal)) << gateway.output();
    }
    // The gateway's own user (this test's) is served whatever the list says.
    EXPECT_EQ(statusAnswerFor(gateway.capiPort, std::nullopt), kStatusAnswer);
}

const AccessCase kAccessCases[] = {
    {"DefaultServesTheServerAccountOnly", std::nullopt, false},
    {"OtherUsersNamed", "telvanta, daemon, 1", false},
    {"NamedByName", "telvanta, nobody", true},
    {"NamedByUid", "65534", true},
    {"Everyone", "*", true},
};

INSTANTIATE_TEST_SUITE_P(Rows, CapiPortAccessOfAnotherUser, testing::ValuesIn(kAccessCases),
                         testing_support::caseName<AccessCase>);

}  // namespace
}  // namespace sipgw_test
