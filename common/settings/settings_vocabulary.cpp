// Formatted names of the settings vocabulary and the list of all fixed keys.
#include "settings_vocabulary.h"

#include <array>

namespace settings {

std::string timeProfileFile(std::string_view directory, std::string_view baseName) {
    return std::string(directory) + std::string(baseName) + ".ini";
}

std::string menuFile(std::string_view directory, std::string_view baseName) {
    return std::string(directory) + std::string(baseName) + ".mnu";
}

std::string msnKey(int n) {
    return "MSN" + std::to_string(n);
}

std::string msnProfileKey(int n) {
    return msnKey(n) + "Prof";
}

std::string capiServicesKey(int controller) {
    return std::to_string(controller);
}

std::string dtmfControllerKey(int controller) {
    return "DTMF-C" + std::to_string(controller);
}

std::string lcrTableSection(std::string_view tableName) {
    return "LCRTAB " + std::string(tableName);
}

std::string callProfileSection(std::string_view profileName) {
    return "CallProfile " + std::string(profileName);
}

std::string notificationTimeProfile(char voiceCode) {
    return std::string(kNotificationTimeProfile) + ":" + voiceCode;
}

std::string controllerSection(int controller) {
    return "Controller " + std::to_string(controller);
}

std::string boardNameKey(std::string_view board) {
    return std::string(board) + "_name";
}

Key boardFlagsKey(std::string_view board) {
    return Key{kBoardsSection, board, kBoardFlagsDefault};
}

std::span<const Key> allKeys() {
    static constexpr std::array kKeys = {
        winini::kWorkDir,
        winini::kHelp,
        winini::kPcmPath,
        winini::kConfigWindowPosition,
        winini::kServerWindowPosition,
        winini::kServerWindowState,
        winini::kLogWindowPosition,
        winini::kLogWindowState,
        winini::kPhoneWindowPosition,
        winini::kPhoneWindowState,
        winini::kSmsEditAutostart,
        winini::kMessageFooter,
        winini::kPopupLanAdapter,
        winini::kNetBios,
        winini::kWatchCom,
        winini::kLruNumber,
        winini::kCallAction,
        winini::kCallActionAutomatic,
        winini::kPickupId,
        winini::kShowMsn,
        winini::kVoiceMailId,
        common::kModus,
        common::kMsnAllProfile,
        common::kMsn1,
        common::kMsn1Profile,
        common::kStartAnnouncement,
        common::kMsnVoiceMail,
        common::kIdentification,
        common::kIdentificationNotification,
        common::kWakeUp,
        common::kPin,
        common::kPinLockoutCalls,
        common::kPinLockoutTotal,
        common::kPinLockoutPeriod,
        common::kPinLockoutTime,
        common::kVoiceMailNumberLength,
        common::kVoiceMailAutoDelete,
        common::kVoiceMailOrder,
        common::kDtmfUseController,
        common::kClir,
        common::kVoiceCallWait,
        common::kVoiceCallTries,
        common::kVoiceCallPause,
        common::kMessage,
        common::kMessageNumber,
        common::kAfterLink,
        common::kLcr,
        common::kUserList,
        common::kPopupEnable,
        common::kHearEnable,
        common::kServerGetFocus,
        common::kUpdateDelay,
        common::kStartLog,
        common::kAutoBoot,
        common::kAutoDelete,
        common::kPriority,
        common::kWatchdog,
        capi::kOwnNumber,
        capi::kRegistration,
        capi::kCallTransferTechnique,
        capi::kCallLimit,
        sms::kOutsideLine,
        sms::kOwnNumber,
        sms::kHeader,
        systemini::kIoSim,
        systemini::kBootDelay,
        systemini::kWatchDtr,
    };
    return kKeys;
}

}  // namespace settings
