// The voice-mail users of the names library's phone book in the working directory.
#pragma once

#include "server/dialogue/voice_mail_users.h"

namespace server {

class NamesVoiceMailUsers final : public VoiceMailUsers {
public:
    bool anyUser() const override;
    int userNumberLength() const override;
    std::string userNumberOfTyped(std::string_view digits) const override;
    std::optional<std::string> userAtTelephone(std::string_view number) const override;
    std::string pinOf(std::string_view userNumber) const override;
};

}  // namespace server
