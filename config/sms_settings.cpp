// Reading and writing the SMS settings and listing the SMS services.
#include "config/sms_settings.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/setting_text.h"

namespace config {

SmsSettings readSmsSettings(const platform::ProfileFile& smsFile,
                            const platform::ProfileFile& winIni) {
    using settings::readSetting;
    SmsSettings values;
    values.outsideLine = readSetting(smsFile, settings::sms::kOutsideLine);
    values.ownNumber = readSetting(smsFile, settings::sms::kOwnNumber);
    values.header = readSetting(smsFile, settings::sms::kHeader);
    values.footer = readSetting(winIni, settings::winini::kMessageFooter);
    values.startSenderAutomatically =
        readSetting(winIni, settings::winini::kSmsEditAutostart).starts_with('1');
    return values;
}

bool writeSmsSettings(const platform::ProfileFile& smsFile, const platform::ProfileFile& winIni,
                      const SmsSettings& values) {
    using settings::writeSetting;
    return writeSetting(smsFile, settings::sms::kHeader, values.header) &&
           writeSetting(winIni, settings::winini::kMessageFooter, values.footer) &&
           writeSetting(smsFile, settings::sms::kOwnNumber, values.ownNumber) &&
           writeSetting(smsFile, settings::sms::kOutsideLine, values.outsideLine) &&
           writeSetting(winIni, settings::winini::kSmsEditAutostart,
                        flagText(values.startSenderAutomatically));
}

std::vector<SmsNetwork> readSmsNetworks(const platform::ProfileFile& smscFile) {
    std::vector<SmsNetwork> networks;
    for (const std::string& key : smscFile.readKeys(settings::kSmsServicesSection)) {
        const std::string value = smscFile.readString(settings::kSmsServicesSection, key, "");
        const std::size_t first = value.find(',');
        const std::size_t second =
            first == std::string::npos ? std::string::npos : value.find(',', first + 1);
        if (second == std::string::npos) {
            break;
        }
        networks.push_back(SmsNetwork{key, value.substr(0, first),
                                      value.substr(first + 1, second - first - 1),
                                      value.substr(second + 1)});
    }
    return networks;
}

}  // namespace config
