// Who may use the gateway's CAPI port.
//
// libcapi20's rcapi protocol carries no credentials: whoever reaches the port can place
// calls through the SIP account and take its calls. The port therefore judges each
// connection by the owner of the connecting socket as the kernel reports it: the users
// AllowedUsers names and the gateway's own user are let in, everyone else is closed at
// once with a log line. A connection whose owner cannot be seen (from another computer,
// when CapiAddress is not the loopback, or one whose other end is already closed) is let
// in only when AllowedUsers holds "*", which takes every connection.
#pragma once

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sipgw {

class CapiAdmission {
public:
    // Looks the names up once: a name the system does not know is left out with a log line.
    // Numeric entries are uids.
    CapiAdmission(const std::vector<std::string>& allowedUsers, uid_t ownUser);

    // Whether the connection on the accepted TCP socket may stay; a refused one is logged
    // with its owner's uid or, when that cannot be seen, its source address.
    bool admits(int socket) const;
    // Whether a connection owned by `owner` (none: owner unknown) may stay.
    bool admitsOwner(std::optional<uid_t> owner) const;

private:
    bool everyone_ = false;
    std::set<uid_t> users_;
};

}  // namespace sipgw
