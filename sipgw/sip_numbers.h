// Telephone numbers out of SIP URIs: the user part of sip:+4930123@host or
// tel:+4930123 becomes the digits ISDN carries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sipgw {

enum class NumberKind { Unknown, National, International };

struct PartyNumber {
    std::string digits;  // empty for an anonymous or non-numeric user
    NumberKind kind = NumberKind::Unknown;
};

// The number of a URI's user part, as ISDN carries it: "+49…" and "0049…" are international
// ("49…"), "030…" national ("30…"), anything else as dialled. Visual separators ("-", ".",
// "(", ")", " ") and parameters after ';' are dropped; anything else is no number.
PartyNumber numberOfUser(std::string_view user);

// True when the voice server would take the number for an extension of the own PBX and
// identify the user at it: at most two digits as the line shows them, prefix included.
bool passesAsExtension(const PartyNumber& number);

// The own number (MSN) a call is for: the one the dialled number ends with, else the
// first own number, else the dialled digits themselves.
std::string calledOwnNumber(std::string_view dialled, const std::vector<std::string>& ownNumbers);

}  // namespace sipgw
