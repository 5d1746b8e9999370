// The settings of the SMS sending module: sms.ini "Telefon" in the program directory and
// two keys of win.ini, as the dialog "SMS-Konfiguration" edits them, and the SMS services
// of smsc.ini that it lists.
#pragma once

#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace config {

struct SmsSettings {
    std::string outsideLine;                // "Amt": one character
    std::string ownNumber;                  // "EigeneNummer"
    std::string header;                     // "Message"
    std::string footer;                     // win.ini "MessageFooter"
    bool startSenderAutomatically = false;  // win.ini "SMSEDITAUTOSTART"
};

inline constexpr int kSmsOwnNumberLength = 29;
inline constexpr int kSmsTextLength = 199;

// One SMS service of smsc.ini "Dienste", as its key and the three fields of its value.
struct SmsNetwork {
    std::string prefix;
    std::string centre;
    std::string network;
    std::string protocol;
};

SmsSettings readSmsSettings(const platform::ProfileFile& smsFile,
                            const platform::ProfileFile& winIni);

// Writes "Message", "MessageFooter", "EigeneNummer", "Amt" and "SMSEDITAUTOSTART" in this
// order; false as soon as one cannot be written.
[[nodiscard]] bool writeSmsSettings(const platform::ProfileFile& smsFile,
                                    const platform::ProfileFile& winIni, const SmsSettings& values);

// The services in file order. A value is split at its first two commas; the list ends at
// the first value with fewer than two.
std::vector<SmsNetwork> readSmsNetworks(const platform::ProfileFile& smscFile);

}  // namespace config
