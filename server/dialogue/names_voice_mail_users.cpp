#include "names_voice_mail_users.h"

#include "names/names_facade.h"

namespace server {
namespace {

constexpr std::size_t kUserNumberDigits = 5;

}  // namespace

bool NamesVoiceMailUsers::anyUser() const {
    return names_facade::existsVoiceMailUser();
}

int NamesVoiceMailUsers::userNumberLength() const {
    return names_facade::voiceMailNumberLength();
}

std::string NamesVoiceMailUsers::userNumberOfTyped(std::string_view digits) const {
    return names_facade::longUserNumber(digits);
}

std::optional<std::string> NamesVoiceMailUsers::userAtTelephone(std::string_view number) const {
    const std::optional<names_facade::TelbookRecord> user = names_facade::userByTelephone(number);
    if (!user || user->userNumber.empty()) {
        return std::nullopt;
    }
    return user->userNumber.substr(0, kUserNumberDigits);
}

std::string NamesVoiceMailUsers::pinOf(std::string_view userNumber) const {
    const std::optional<names_facade::TelbookRecord> user = names_facade::userByNumber(userNumber);
    return user ? user->pin : std::string();
}

}  // namespace server
