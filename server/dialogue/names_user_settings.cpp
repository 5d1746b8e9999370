#include "names_user_settings.h"

#include "names/names_facade.h"

namespace server {

std::string NamesUserSettings::timeProfileByShortcut(std::string_view code) const {
    return names_facade::timeProfileByShortcut(code);
}

std::optional<WakeUpClock> NamesUserSettings::orderWakeUpCall(std::string_view userNumber,
                                                              std::string_view digits) {
    const std::optional<names_facade::WakeUpTime> time =
        names_facade::setWakeUp(userNumber, digits, programDirectory_);
    if (!time) {
        return std::nullopt;
    }
    return WakeUpClock{time->hour, time->minute};
}

bool NamesUserSettings::cancelWakeUpCall(std::string_view userNumber) {
    return names_facade::deleteWakeUp(userNumber, programDirectory_);
}

bool NamesUserSettings::setNotificationsOff(std::string_view userNumber, bool off) {
    return names_facade::setNotificationsOff(userNumber, off);
}

bool NamesUserSettings::setNotificationNumber(std::string_view userNumber,
                                              std::string_view number) {
    return names_facade::setNotificationNumber(userNumber, number);
}

}  // namespace server
