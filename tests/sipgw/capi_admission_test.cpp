// Who may use the CAPI port: the table of owners, and real loopback connections.
#include "sipgw/capi_admission.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/logger.h"
#include "tests/support/case_name.h"

namespace sipgw {
namespace {

// The gateway's own uid that every CapiAdmission in the table is built with; kOwnUser + 1 is
// therefore a user the gateway does not share.
constexpr uid_t kOwnUser = 1000;
// The ByNumber and ByName rows both expect this uid, so they rely on the host's user database
// giving "nobody" the uid 65534.
constexpr uid_t kNobody = 65534;

// One table row: the allowed-user entries as written (names, numbers or "*"), the connection
// owner's uid or nullopt when it is unknown, and whether admitsOwner must take it.
struct OwnerCase {
    const char* name;
    std::vector<std::string> allowedUsers;
    std::optional<uid_t> owner;
    bool admitted;
};

class AdmissionByOwner : public testing::TestWithParam<OwnerCase> {};

// Each row builds its own CapiAdmission, so unknown names logged while the list is read land in
// this test's memory sink rather than in the shared log.
TEST_P(AdmissionByOwner, TakesOnlyTheNamedUsersAndTheGatewaysOwn) {
    platform::MemoryLogSink log;
    const platform::ScopedLogSink scoped(log);
    const OwnerCase& row = GetParam();
    EXPECT_EQ(CapiAdmission(row.allowedUsers, kOwnUser).admitsOwner(row.owner), row.admitted);
}

// Taken together, the rows show these rules: the gateway's own user is always admitted, even with
// an empty list; root is refused unless named; an unknown owner gets in only through "*"; entries
// match by name or by decimal uid; unresolvable names, malformed or negative numbers and the
// largest uid_t match nobody.
const OwnerCase kOwnerCases[] = {
    {"OwnUser", {"telvanta"}, kOwnUser, true},
    {"OwnUserWithAnEmptyList", {}, kOwnUser, true},
    {"OtherUser", {"telvanta"}, kOwnUser + 1, false},
    {"RootIsNotTakenUnnamed", {"telvanta"}, 0, false},
    {"UnknownOwner", {"telvanta"}, std::nullopt, false},
    {"ByNumber", {"65534"}, kNobody, true},
    {"ByName", {"nobody"}, kNobody, true},
    {"RootByName", {"root"}, 0, true},
    {"OneOfSeveral", {"root", "65534", "4711"}, 4711, true},
    {"NotAmongSeveral", {"root", "65534", "4711"}, 4712, false},
    {"EveryoneTakesUnknownOwners", {"*"}, std::nullopt, true},
    {"EveryoneTakesOtherUsers", {"telvanta", "*"}, kNobody, true},
    // The largest uid_t is the kernel's "no user", never a real owner.
    {"NoUserIsNoUid", {"4294967295"}, static_cast<uid_t>(-1), false},
    {"UnknownNameIsLeftOut", {"kein-solcher-benutzer"}, kNobody, false},
    {"NameThatLooksLikeANumber", {"65534x"}, kNobody, false},
    {"NegativeNumber", {"-2"}, static_cast<uid_t>(-2), false},
};

INSTANTIATE_TEST_SUITE_P(Owners, AdmissionByOwner, testing::ValuesIn(kOwnerCases),
                         testing_support::caseName<OwnerCase>);

// Names are resolved when the admission is constructed: only the unresolvable one is logged,
// quoted, and a resolvable name leaves no entry.
TEST(CapiAdmissionTest, AnUnknownNameIsLogged) {
    platform::MemoryLogSink log;
    const platform::ScopedLogSink scoped(log);
    const CapiAdmission admission({"nobody", "kein-solcher-benutzer"}, kOwnUser);
    EXPECT_TRUE(log.contains("tvsipgw", "\"kein-solcher-benutzer\" gibt es nicht"));
    EXPECT_FALSE(log.contains("tvsipgw", "\"nobody\""));
}

// A connection of this process to a listener on 127.0.0.1: both ends are this user's.
class LoopbackConnection : public testing::Test {
protected:
    // Builds a real TCP pair on 127.0.0.1. The listener binds with port 0, so the kernel picks a
    // free port; getsockname writes that port back into `address`, and connect uses it. Only the
    // accepted end, server_, is handed to admits().
    void SetUp() override {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname needs `length` set to the buffer size on entry.
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        client_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The listener is closed right after accept; the accepted connection stays open without
        // it.
        server_ = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(listener);
        ASSERT_GE(server_, 0);
    }
    // A test may already have closed client_ and set it to -1, so only a still-open client is
    // closed here.
    void TearDown() override {
        ::close(server_);
        if (client_ >= 0) {
            ::close(client_);
        }
    }

    // Declared before scoped_, so the sink exists before ScopedLogSink is built on it and is
    // destroyed after it.
    platform::MemoryLogSink log_;
    platform::ScopedLogSink scoped_{log_};
    int client_ = -1;
    int server_ = -1;
};

// Both ends belong to geteuid(), the same user the gateway runs as here, so the connection is
// admitted with an empty list and nothing is logged.
TEST_F(LoopbackConnection, TheGatewaysOwnUserIsTaken) {
    EXPECT_TRUE(CapiAdmission({}, ::geteuid()).admits(server_));
    EXPECT_TRUE(log_.entries().empty());
}

// The refusal names the peer's uid, and the same connection is admitted once that uid is listed as
// a decimal string.
TEST_F(LoopbackConnection, AnotherUserIsRefusedWithItsUidInTheLog) {
    // Seen from a gateway running as another user, this test's connection is a stranger's.
    const uid_t gatewayUser = ::geteuid() + 1;
    EXPECT_FALSE(CapiAdmission({"telvanta"}, gatewayUser).admits(server_));
    EXPECT_TRUE(log_.contains("tvsipgw", "CAPI-Verbindung von Benutzer-ID " +
                                             std::to_string(::geteuid()) + " abgewiesen"));
    EXPECT_TRUE(CapiAdmission({std::to_string(::geteuid())}, gatewayUser).admits(server_));
}

// With the client end closed before the check, the peer's owner cannot be determined. admits()
// then refuses even the gateway's own user, logs the source address, and, like the UnknownOwner
// row, lets only "*" through.
TEST_F(LoopbackConnection, AnOwnerThatCannotBeSeenIsRefusedWithTheSource) {
    ::close(client_);
    client_ = -1;
    EXPECT_FALSE(CapiAdmission({}, ::geteuid()).admits(server_));
    EXPECT_TRUE(log_.contains("tvsipgw", "CAPI-Verbindung von 127.0.0.1:"));
    EXPECT_TRUE(log_.contains("tvsipgw", "nicht festzustellen"));
    EXPECT_TRUE(CapiAdmission({"*"}, ::geteuid()).admits(server_));
}

}  // namespace
}  // namespace sipgw
