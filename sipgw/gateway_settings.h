// The gateway's settings: tvsipgw.ini names the SIP account, where the gateway listens
// for SIP and for CAPI applications, its own numbers and how many calls it carries at once.
//
//   [Account]   User, AuthUser (default User), Domain, Registrar (default sip:Domain),
//               Proxy (outbound proxy, optional), PasswordFile, Expires (seconds)
//   [Network]   LocalAddress, SipPort, CapiAddress, CapiPort, RtpPort (first of the range),
//               AllowedUsers (who may use the CAPI port: user names or numeric uids,
//               comma-separated, "*" for every connection; default telvanta)
//   [Lines]     Numbers (own numbers = MSNs, comma-separated), Channels, TransferTimeout
//               (seconds a transfer waits for the transferee's final NOTIFY)
//   [Peers]     TrustedPeers (addresses or CIDR networks whose requests outside a dialog
//               the gateway takes besides the registrar's and the outbound proxy's),
//               InternalCallers (peers whose callers may count as internal extensions)
//
// The password lives in a file of its own that only the gateway's user may read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sipgw/peer_networks.h"

namespace sipgw {

struct GatewaySettings {
    std::string user;
    std::string authUser;
    std::string domain;
    std::string registrar;  // SIP URI; empty registers nowhere
    std::string proxy;      // SIP URI of the outbound proxy, or empty
    std::string passwordFile;
    std::uint32_t registrationSeconds = 600;
    std::string localAddress = "127.0.0.1";
    std::uint16_t sipPort = 5060;
    std::string capiAddress = "127.0.0.1";
    std::uint16_t capiPort = 2662;
    std::uint16_t rtpPort = 16384;
    std::vector<std::string> ownNumbers;
    int channels = 2;
    int transferSeconds = 32;

    // The users whose connections the CAPI port takes, besides the gateway's own user:
    // names or numeric uids; "*" takes every connection, also from other computers.
    std::vector<std::string> allowedUsers{"telvanta"};

    // Who may call in over SIP: the networks besides the registrar and the outbound proxy,
    // and those whose short caller numbers pass as the own PBX's extensions (none unless
    // named: a SIP caller counts as external).
    std::vector<PeerNetwork> trustedPeers;
    std::vector<PeerNetwork> internalCallers;

    // The account's address of record, sip:user@domain.
    std::string addressOfRecord() const { return "sip:" + user + "@" + domain; }
};

struct SettingsResult {
    bool ok = true;
    std::string error;  // German, when not ok
};

// Reads the INI file; a relative PasswordFile is taken from the INI file's directory.
[[nodiscard]] SettingsResult readGatewaySettings(const std::string& path,
                                                 GatewaySettings& settings);

// Reads the password: the first line of the file, which must belong to the gateway's user
// and be readable by nobody else.
[[nodiscard]] SettingsResult readPasswordFile(const std::string& path, std::string& password);

}  // namespace sipgw
