// Time profiles, holidays and call profile settings.
#include "call_profile_lookup.h"

#include <cctype>
#include <charconv>

#include "common/menus/menu_file.h"
#include "common/settings/holiday_file.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/profile_file.h"

namespace server {
namespace {

namespace callprofile = settings::callprofile;

// The day sections by LocalTime::dayOfWeek, Sunday first.
constexpr std::string_view kDaySections[] = {
    settings::kSundaySection,      settings::kTimeProfileDays[0], settings::kTimeProfileDays[1],
    settings::kTimeProfileDays[2], settings::kTimeProfileDays[3], settings::kTimeProfileDays[4],
    settings::kTimeProfileDays[5]};

std::optional<int> twoDigits(std::string_view text, std::size_t position) {
    if (position + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[position])) ||
        !std::isdigit(static_cast<unsigned char>(text[position + 1]))) {
        return std::nullopt;
    }
    return (text[position] - '0') * 10 + (text[position + 1] - '0');
}

// A call profile key's value, or the voice server's default.
std::string text(const platform::ProfileFile& file, const std::string& section,
                 const settings::CallProfileKey& key,
                 std::size_t bufferSize = platform::kProfileValueBufferSize) {
    return file.readString(section, key.name, key.serverDefault, bufferSize);
}

int number(const platform::ProfileFile& file, const std::string& section,
           const settings::CallProfileKey& key) {
    int defaultValue = 0;
    std::from_chars(key.serverDefault.data(), key.serverDefault.data() + key.serverDefault.size(),
                    defaultValue);
    return file.readInt(section, key.name, defaultValue);
}

// Is the key exactly "1"? A key whose server default is empty takes `defaultValue`.
bool exactlyOne(const platform::ProfileFile& file, const std::string& section,
                const settings::CallProfileKey& key, std::string_view defaultValue) {
    return file.readString(section, key.name, defaultValue) == "1";
}

bool exactlyOne(const platform::ProfileFile& file, const std::string& section,
                const settings::CallProfileKey& key) {
    return exactlyOne(file, section, key, key.serverDefault);
}

}  // namespace

std::optional<std::pair<int, int>> parsePeriodKey(std::string_view key) {
    const auto startHour = twoDigits(key, 0);
    const auto startMinute = twoDigits(key, 3);
    const auto endHour = twoDigits(key, 6);
    const auto endMinute = twoDigits(key, 9);
    if (!startHour || !startMinute || !endHour || !endMinute) {
        return std::nullopt;
    }
    return std::pair(*startHour * 100 + *startMinute, *endHour * 100 + *endMinute);
}

CallProfileLookup::CallProfileLookup(std::string programDirectory, std::string workingDirectory,
                                     platform::ProfileFile settingsFile)
    : programDirectory_(std::move(programDirectory)),
      workingDirectory_(std::move(workingDirectory)),
      settingsFile_(std::move(settingsFile)) {}

std::string CallProfileLookup::promptSetSuffix(std::string_view profileName) {
    const std::size_t colon = profileName.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    std::string suffix;
    for (const char c : profileName.substr(colon + 1)) {
        if (c != ' ') {
            suffix += c;
        }
    }
    return suffix;
}

std::string CallProfileLookup::todaysSection(const platform::ProfileFile& timeProfile,
                                             const platform::LocalTime& now) const {
    const bool holiday = settings::isHoliday(programDirectory_, now);
    std::string section(holiday ? settings::kHolidayDaySection : kDaySections[now.dayOfWeek % 7]);
    if (timeProfile.readKeys(section).empty()) {
        if (section == settings::kHolidayDaySection) {
            section = settings::kSundaySection;
        } else if (now.dayOfWeek >= 1 && now.dayOfWeek <= 5) {
            section = settings::kWorkdayFallbackSection;
        }
    }
    return section;
}

std::string CallProfileLookup::timeProfileToCallProfile(std::string_view timeProfile,
                                                        const platform::LocalTime& now) const {
    const std::string baseName =
        settingsFile_.readString(settings::kTimeProfilesSection, timeProfile, "", 20);
    if (baseName.empty()) {
        return std::string(kStandardProfile);
    }
    const platform::ProfileFile file(settings::timeProfileFile(programDirectory_, baseName));
    const std::string section = todaysSection(file, now);
    const int time = now.hour * 100 + now.minute;
    for (const std::string& key : file.readKeys(section)) {
        const auto period = parsePeriodKey(key);
        if (period && period->first < time && time < period->second) {
            return file.readString(section, key, "", 100);
        }
    }
    return std::string(kStandardProfile);
}

std::string CallProfileLookup::timeProfileForIncomingCall(std::string_view ownNumber,
                                                          std::string_view callerNumber) const {
    std::string name;
    if (settings::readSetting(settingsFile_, settings::common::kModus).starts_with('0')) {
        name = settings::readSetting(settingsFile_, settings::common::kMsnAllProfile);
    } else if (settings::readSetting(settingsFile_, settings::common::kMsn1) == ownNumber) {
        name = settings::readSetting(settingsFile_, settings::common::kMsn1Profile);
    }
    if (name.empty()) {
        return std::string(kStandardProfile);
    }
    if (settings::readSetting(settingsFile_, settings::common::kIdentification).starts_with('A') &&
        !callerNumber.empty()) {
        if (const std::optional<std::string> shortcut =
                names_facade::personalShortcutByTelephone(callerNumber)) {
            const std::string personal = names_facade::timeProfileByShortcut(*shortcut);
            if (!personal.empty()) {
                return personal;
            }
        }
    }
    return name;
}

std::string CallProfileLookup::timeProfileForNotification(std::string_view userNumber) const {
    if (!userNumber.empty()) {
        const std::string nameFile = platform::resolveExistingPath(workingDirectory_ + "MAIL/ID" +
                                                                   std::string(userNumber) + ".PCM")
                                         .value_or("");
        const int code =
            nameFile.empty() ? 0 : platform::twoSecondField(nameFile).value_or(0) & 0x1F;
        if (code != 0) {
            for (const int letterCase : {0x40, 0x20}) {
                const std::string name =
                    settings::notificationTimeProfile(static_cast<char>(code | letterCase));
                if (!settingsFile_.readString(settings::kTimeProfilesSection, name, "").empty()) {
                    return name;
                }
            }
        }
    }
    return std::string(settings::kNotificationTimeProfile);
}

std::string CallProfileLookup::startAnnouncement(const platform::ProfileFile& settingsFile,
                                                 const std::string& section,
                                                 std::string_view ownNumber) const {
    if (!settings::readSetting(settingsFile, settings::common::kStartAnnouncement)
             .starts_with('Z') &&
        !ownNumber.empty()) {
        const std::string_view lastFive =
            ownNumber.size() > 5 ? ownNumber.substr(ownNumber.size() - 5) : ownNumber;
        const std::string perNumber = programDirectory_ + "msn" + std::string(lastFive) + ".pcm";
        if (platform::resolveExistingPath(perNumber)) {
            return perNumber;
        }
    }
    const std::string playFile = text(settingsFile, section, callprofile::kPlayFile);
    if (playFile.empty()) {
        return programDirectory_ + "start.pcm";
    }
    return playFile.front() == '/' ? playFile : programDirectory_ + playFile;
}

LoadedCallProfile CallProfileLookup::loadCallProfile(std::string_view timeProfile,
                                                     std::string_view ownNumber,
                                                     const platform::LocalTime& now,
                                                     const CallProfileSettings& previous) const {
    LoadedCallProfile loaded;
    loaded.name = timeProfileToCallProfile(timeProfile, now);
    loaded.promptSetSuffix = promptSetSuffix(loaded.name);
    const std::string section = settings::callProfileSection(loaded.name);
    const platform::ProfileFile& file = settingsFile_;
    CallProfileSettings& s = loaded.settings;
    s = previous;
    s.promptSetSuffix = loaded.promptSetSuffix;
    s.startPrompt = startAnnouncement(file, section, ownNumber);
    s.answer = !text(file, section, callprofile::kOn).starts_with('0');
    switch (text(file, section, callprofile::kAfterAnnouncement).c_str()[0]) {
        case '0':
            s.afterAnnouncement = 0;
            break;
        case '1':
            s.afterAnnouncement = 1;
            break;
        case '2':
            s.connectNumber = text(file, section, callprofile::kConnectNumber, 100);
            s.afterAnnouncement = s.connectNumber.empty() ? 0 : 2;
            break;
        case '3':
            s.afterAnnouncement = 3;
            break;
        default:
            break;
    }
    s.minRecordLength = number(file, section, callprofile::kShortestRecording);
    s.ringDelayWithMessages = number(file, section, callprofile::kRingWithMessages);
    s.ringDelayNoMessages = number(file, section, callprofile::kRingWithoutMessages);
    s.recordLimit = number(file, section, callprofile::kRecordLimit);
    s.callLimit = number(file, section, callprofile::kCallLimit);
    const std::string menu = text(file, section, callprofile::kMenu);
    s.menuFile =
        menu.starts_with('<') ? std::string() : settings::menuFile(programDirectory_, menu);
    const std::string protocol = text(file, section, callprofile::kProtocol);
    s.protocol = protocol == "Aus" ? 0 : protocol == "Sprache" ? 1 : 2;
    s.callLog = file.readString(section, callprofile::kCallLog.name, protocol) != "Aus";
    s.menuOnly = exactlyOne(file, section, callprofile::kMenuOnly);
    s.noDtmf = exactlyOne(file, section, callprofile::kNoDtmf);
    s.voiceMail = exactlyOne(file, section, callprofile::kVoiceMail);
    s.userList = exactlyOne(file, section, callprofile::kUserList,
                            settings::readSetting(file, settings::common::kUserList));
    return loaded;
}

bool CallProfileLookup::menuHasCallPickup(const std::string& menuFile) const {
    return menus::MenuFile(menuFile).hasCallPickup();
}

JobProfile CallProfileLookup::notificationProfile(std::string_view userNumber,
                                                  const platform::LocalTime& now) const {
    const LoadedCallProfile profile =
        loadCallProfile(timeProfileForNotification(userNumber), "", now, CallProfileSettings{});
    return {profile.name, profile.settings};
}

}  // namespace server
