// Checks a SIP digest answer (RFC 2617 with qop=auth) against the password it should use.
#pragma once

#include <re.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace sipgw_test {

inline std::string md5Hex(const std::string& text) {
    std::uint8_t digest[MD5_SIZE];
    md5(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest);
    std::string hex;
    char pair[3];
    for (const std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// The Authorization headers of the REGISTER requests in a sipp message log.
inline std::vector<std::string> authorizationHeaders(const std::string& messages) {
    std::vector<std::string> headers;
    const std::regex header("Authorization: (Digest [^\r\n]*)");
    for (auto it = std::sregex_iterator(messages.begin(), messages.end(), header);
         it != std::sregex_iterator(); ++it) {
        headers.push_back((*it)[1]);
    }
    return headers;
}

// Whether the header's response is the digest of REGISTER with this password.
inline bool digestMatches(const std::string& header, const std::string& password) {
    std::map<std::string, std::string> fields;
    const std::regex field("([a-z]+)=\"?([^\",]*)\"?");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), field);
         it != std::sregex_iterator(); ++it) {
        fields[(*it)[1]] = (*it)[2];
    }
    const std::string first = md5Hex(fields["username"] + ":" + fields["realm"] + ":" + password);
    const std::string second = md5Hex("REGISTER:" + fields["uri"]);
    const std::string expected = md5Hex(first + ":" + fields["nonce"] + ":" + fields["nc"] + ":" +
                                        fields["cnonce"] + ":" + fields["qop"] + ":" + second);
    return !fields["response"].empty() && fields["response"] == expected;
}

}  // namespace sipgw_test
