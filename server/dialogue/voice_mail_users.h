// The voice-mail users as the dialogue sees them: whether there are any, how many digits a
// user number has, the user a typed or calling number belongs to, and a user's PIN. The
// names library's phone book is the real source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

class VoiceMailUsers {
public:
    virtual ~VoiceMailUsers() = default;

    virtual bool anyUser() const = 0;
    // The digits a caller types for a user number.
    virtual int userNumberLength() const = 0;
    // The user number of the typed digits (empty: no such user).
    virtual std::string userNumberOfTyped(std::string_view digits) const = 0;
    // The user number of the user at a telephone (an internal extension).
    virtual std::optional<std::string> userAtTelephone(std::string_view number) const = 0;
    // The user's PIN; empty for an unknown user or a user without PIN.
    virtual std::string pinOf(std::string_view userNumber) const = 0;
};

}  // namespace server
