// Judging the connections of the CAPI port by their owner.
#include "sipgw/capi_admission.h"

#include <pwd.h>
#include <sys/socket.h>

#include <charconv>

#include "platform/logger.h"
#include "platform/socket_address.h"
#include "platform/tcp_peer_owner.h"

namespace sipgw {

namespace {

constexpr const char* kLogComponent = "tvsipgw";
// This entry admits every connection, including those whose owner cannot be determined.
constexpr const char* kEveryone = "*";
// getpwnam_r puts the entry's strings in this buffer. If an entry does not fit, the call fails,
// and the name is treated as unknown and dropped.
constexpr std::size_t kPasswordEntryBuffer = 16384;

// A numeric entry is a uid; anything else a name in the system's user database.
std::optional<uid_t> userIdOf(const std::string& user) {
    uid_t uid = 0;
    // The number must use up the whole string. "1000" is taken as uid 1000, while "1000x" or a
    // name goes to the user database lookup.
    const auto [end, error] = std::from_chars(user.data(), user.data() + user.size(), uid);
    if (error == std::errc() && end == user.data() + user.size()) {
        // A numeric entry of -1 cast to uid_t is refused and logged like an unknown name.
        return uid == static_cast<uid_t>(-1) ? std::nullopt : std::optional<uid_t>(uid);
    }
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(kPasswordEntryBuffer, '\0');
    // A lookup error and an unknown name (getpwnam_r returns 0 but leaves found null) both give
    // nullopt.
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return std::nullopt;
    }
    return found->pw_uid;
}

// "192.168.1.7:51234", or "[2001:db8::7]:51234".
std::string sourceOf(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // This fills in the log sentence "CAPI-Verbindung von ..." when the peer address cannot be
        // read, for example because the socket is already closed.
        return "unbekannter Adresse";
    }
    return platform::endpointText(reinterpret_cast<const sockaddr&>(address));
}

}  // namespace

// The gateway's own uid is always admitted. Names are resolved only here, so a user added to the
// system later is not seen by this object.
CapiAdmission::CapiAdmission(const std::vector<std::string>& allowedUsers, uid_t ownUser) {
    users_.insert(ownUser);
    for (const std::string& user : allowedUsers) {
        // "*" only sets the flag. The other entries are still resolved, but admitsOwner no longer
        // needs them.
        if (user == kEveryone) {
            everyone_ = true;
        } else if (const std::optional<uid_t> uid = userIdOf(user)) {
            users_.insert(*uid);
        } else {
            platform::log(
                platform::LogLevel::Warning, kLogComponent,
                "AllowedUsers: den Benutzer \"" + user + "\" gibt es nicht; er wird übergangen");
        }
    }
}

bool CapiAdmission::admitsOwner(std::optional<uid_t> owner) const {
    // An unknown owner (nullopt) gets in only through everyone_.
    return everyone_ || (owner && users_.contains(*owner));
}

bool CapiAdmission::admits(int socket) const {
    if (everyone_) {
        return true;  // nothing to look up
    }
    // tcpPeerOwner gives nullopt when no owner is reported. Since everyone_ is false at this
    // point, such a connection is refused.
    const std::optional<uid_t> owner = platform::tcpPeerOwner(socket);
    if (admitsOwner(owner)) {
        return true;
    }
    // The warning names the uid when it is known and otherwise the peer address from sourceOf.
    platform::log(platform::LogLevel::Warning, kLogComponent,
                  owner ? "CAPI-Verbindung von Benutzer-ID " + std::to_string(*owner) +
                              " abgewiesen: nicht in AllowedUsers"
                        : "CAPI-Verbindung von " + sourceOf(socket) +
                              " abgewiesen: ihr Benutzer ist nicht festzustellen (anderer "
                              "Rechner oder schon geschlossen; nur AllowedUsers=* nimmt sie an)");
    return false;
}

}  // namespace sipgw
