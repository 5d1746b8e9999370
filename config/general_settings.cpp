// Reading, checking and writing the general settings.
#include "config/general_settings.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/setting_text.h"
#include "names/number_filter.h"

namespace config {
namespace {

using settings::readSetting;
namespace common = settings::common;

}  // namespace

GeneralSettings readGeneralSettings(const platform::ProfileFile& settingsFile) {
    GeneralSettings values;
    // Only the first letter counts, as in the voice server: 'Z' is the time profile's
    // announcement, anything else the per-number one.
    values.startAnnouncementByNumber =
        !readSetting(settingsFile, common::kStartAnnouncement).starts_with('Z');
    values.messagesPerNumber = settings::readFlagSetting(settingsFile, common::kMsnVoiceMail);
    values.wakeUpService = settings::readFlagSetting(settingsFile, common::kWakeUp);
    values.automaticIdentification =
        readSetting(settingsFile, common::kIdentification).starts_with('A');
    values.identificationByNotificationNumber =
        settings::readFlagSetting(settingsFile, common::kIdentificationNotification);
    values.controllerDtmf = settings::readFlagSetting(settingsFile, common::kDtmfUseController);
    values.controllerDtmfOffered =
        settingsFile.readString(settings::kCapiServicesSection, settings::dtmfControllerKey(1),
                                "0") == "1";
    values.voiceMailNumberLength = readSetting(settingsFile, common::kVoiceMailNumberLength);
    values.pin = readSetting(settingsFile, common::kPin);
    values.newestMessagesFirst =
        !readConfigSetting(settingsFile, common::kVoiceMailOrder).starts_with('p');
    values.autoDeleteDays = readSetting(settingsFile, common::kVoiceMailAutoDelete);
    return values;
}

std::string pinProblem(const std::string& pin) {
    // A PIN kept from a hand-edited file may hold other characters than digits; the
    // server compares it with typed keys, so it could never be entered.
    if (!pin.empty() && (pin.size() != kPinLength || !names::isDigits(pin))) {
        return "Die PIN muß 4-stellig sein!";
    }
    return {};
}

std::string numberLengthProblem(const std::string& length) {
    // The names library pads typed user numbers to this length; 0 or more than the five
    // digits of a user number would make every user unreachable.
    if (length.size() != 1 || length[0] < '1' || length[0] > '5') {
        return "Die Länge der Voicemailnummern muß zwischen 1 und 5 liegen!";
    }
    return {};
}

bool writeGeneralSettings(const platform::ProfileFile& file, const GeneralSettings& values) {
    using settings::writeSetting;
    return writeSetting(file, common::kDtmfUseController, flagText(values.controllerDtmf)) &&
           writeSetting(file, common::kIdentification,
                        values.automaticIdentification ? "Automatisch" : "Manuell") &&
           writeSetting(file, common::kIdentificationNotification,
                        flagText(values.identificationByNotificationNumber)) &&
           writeSetting(file, common::kStartAnnouncement,
                        values.startAnnouncementByNumber ? "MSN" : "Zeit") &&
           writeSetting(file, common::kMsnVoiceMail, flagText(values.messagesPerNumber)) &&
           writeSetting(file, common::kPin, values.pin) &&
           writeSetting(file, common::kVoiceMailNumberLength, values.voiceMailNumberLength) &&
           writeSetting(file, common::kVoiceMailAutoDelete, values.autoDeleteDays) &&
           writeSetting(file, common::kVoiceMailOrder,
                        values.newestMessagesFirst ? "minus" : "plus") &&
           writeSetting(file, common::kWakeUp, flagText(values.wakeUpService));
}

}  // namespace config
