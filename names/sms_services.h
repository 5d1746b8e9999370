// The SMS services (GSM networks) of smsc.ini in the program directory.
//
// Section "Dienste": one key per service, the number prefix of its mobile numbers
// ("0171"), with the value "centre,network,protocol": the dial-in number of the network's
// SMS centre, the network's name as shown to the user, and the transfer protocol the
// sending module uses. A value with fewer than two commas is not a service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

struct SmsService {
    std::string prefix;
    std::string centreNumber;
    std::string network;
};

// The service whose prefix begins the number (filtered), the longest such prefix winning;
// the number must hold digits beyond the prefix. Nothing when no service fits.
std::optional<SmsService> smsService(std::string_view number);

}  // namespace names
