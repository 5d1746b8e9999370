// Reading and writing the keys of one call profile, page by page.
#include "config/call_profile.h"

#include <algorithm>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/setting_text.h"
#include "config/settings_checks.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"

namespace config {
namespace {

using settings::CallProfileKey;
namespace key = settings::callprofile;

class ProfileSection {
public:
    ProfileSection(const platform::ProfileFile& file, std::string_view profile)
        : file_(file), section_(settings::callProfileSection(profile)) {}

    std::string read(const CallProfileKey& profileKey) const {
        return file_.readString(section_, profileKey.name, profileKey.editorDefault);
    }
    std::string read(const CallProfileKey& profileKey, std::string_view defaultValue) const {
        return file_.readString(section_, profileKey.name, defaultValue);
    }
    // Checked when the value is "1", as the voice server takes it.
    bool flag(const CallProfileKey& profileKey) const { return read(profileKey) == "1"; }

    bool write(const CallProfileKey& profileKey, std::string_view value) const {
        return file_.writeString(section_, profileKey.writtenAs, value);
    }

private:
    const platform::ProfileFile& file_;
    std::string section_;
};

std::string_view afterAnnouncementValue(AfterAnnouncement after) {
    switch (after) {
        case AfterAnnouncement::Repeat:
            return "0";
        case AfterAnnouncement::Record:
            return "1";
        case AfterAnnouncement::Connect:
            return "2";
        case AfterAnnouncement::HangUp:
            return "3";
    }
    return "1";
}

std::string_view callerLogValue(CallerLog log) {
    switch (log) {
        case CallerLog::Off:
            return "Aus";
        case CallerLog::VoiceCalls:
            return "Sprache";
        case CallerLog::All:
            return "Alles";
    }
    return "Alles";
}

bool lessIgnoringCase(const std::string& left, const std::string& right) {
    return platform::foldCase(left) < platform::foldCase(right);
}

}  // namespace

CallProfileGeneral readGeneral(const platform::ProfileFile& file, std::string_view profile) {
    const ProfileSection section(file, profile);
    CallProfileGeneral values;
    values.answer = !section.read(key::kOn).starts_with('0');
    values.userList = section.read(key::kUserList,
                                   settings::readSetting(file, settings::common::kUserList)) == "1";
    values.prepaid = section.flag(key::kPrepaid);
    values.noDtmf = section.flag(key::kNoDtmf);
    values.voiceMail = section.flag(key::kVoiceMail);
    values.menu = section.read(key::kMenu);
    values.menuOnly = section.flag(key::kMenuOnly);
    return values;
}

CallProfileAnnouncement readAnnouncement(const platform::ProfileFile& file,
                                         std::string_view profile) {
    const ProfileSection section(file, profile);
    CallProfileAnnouncement values;
    values.playFile = fileNamePart(section.read(key::kPlayFile));
    const std::string after = section.read(key::kAfterAnnouncement);
    values.after = after == "1"   ? AfterAnnouncement::Record
                   : after == "2" ? AfterAnnouncement::Connect
                   : after == "3" ? AfterAnnouncement::HangUp
                                  : AfterAnnouncement::Repeat;
    values.connectNumber = section.read(key::kConnectNumber);
    return values;
}

CallProfileLogs readLogs(const platform::ProfileFile& file, std::string_view profile) {
    const ProfileSection section(file, profile);
    CallProfileLogs values;
    const std::string protocol = section.read(key::kProtocol);
    values.callerLog = protocol == "Aus"       ? CallerLog::Off
                       : protocol == "Sprache" ? CallerLog::VoiceCalls
                                               : CallerLog::All;
    values.callerActions = section.read(key::kCallLog, protocol) != "Aus";
    return values;
}

CallProfileTimes readTimes(const platform::ProfileFile& file, std::string_view profile) {
    const ProfileSection section(file, profile);
    return CallProfileTimes{
        .ringWithMessages = section.read(key::kRingWithMessages),
        .ringWithoutMessages = section.read(key::kRingWithoutMessages),
        .recordLimit = section.read(key::kRecordLimit),
        .shortestRecording = section.read(key::kShortestRecording),
        .callLimit = section.read(key::kCallLimit),
    };
}

bool writeGeneral(const platform::ProfileFile& file, std::string_view profile,
                  const CallProfileGeneral& values) {
    const ProfileSection section(file, profile);
    const bool menuOnly = values.menuOnly && !values.menu.starts_with('<');
    return section.write(key::kOn, flagText(values.answer)) &&
           section.write(key::kMenu, values.menu) &&
           section.write(key::kMenuOnly, flagText(menuOnly)) &&
           section.write(key::kUserList, flagText(values.userList)) &&
           section.write(key::kPrepaid, flagText(values.prepaid)) &&
           section.write(key::kNoDtmf, flagText(values.noDtmf)) &&
           section.write(key::kVoiceMail, flagText(values.voiceMail));
}

bool writeAnnouncement(const platform::ProfileFile& file, std::string_view profile,
                       const CallProfileAnnouncement& values) {
    const ProfileSection section(file, profile);
    return section.write(key::kPlayFile, fileNamePart(values.playFile)) &&
           section.write(key::kAfterAnnouncement, afterAnnouncementValue(values.after)) &&
           section.write(key::kConnectNumber, values.connectNumber);
}

bool writeLogs(const platform::ProfileFile& file, std::string_view profile,
               const CallProfileLogs& values) {
    const ProfileSection section(file, profile);
    return section.write(key::kProtocol, callerLogValue(values.callerLog)) &&
           section.write(key::kCallLog, values.callerActions ? "An" : "Aus");
}

bool writeTimes(const platform::ProfileFile& file, std::string_view profile,
                const CallProfileTimes& values) {
    const ProfileSection section(file, profile);
    return section.write(key::kRingWithMessages, values.ringWithMessages) &&
           section.write(key::kRingWithoutMessages, values.ringWithoutMessages) &&
           section.write(key::kRecordLimit, values.recordLimit) &&
           section.write(key::kShortestRecording, values.shortestRecording) &&
           section.write(key::kCallLimit, values.callLimit);
}

std::string fileNamePart(std::string_view path) {
    const std::size_t separator = path.find_last_of('/');
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::optional<std::string> announcementProblem(const std::string& programDirectory,
                                               const std::string& fieldText) {
    const std::string name = fileNamePart(fieldText);
    if (!name.empty() && fileExists(programDirectory + name)) {
        return std::nullopt;
    }
    if (!fieldText.empty() && fileExists(fieldText)) {
        return "Die angegebene Ansage-PCM-Datei ist nicht im Telvanta-Hauptverzeichnis!";
    }
    return "Die angegebene Ansage-PCM-Datei wurde nicht gefunden!";
}

std::vector<std::string> menuChoices(const std::string& programDirectory) {
    std::vector<std::string> names{std::string(key::kNoMenu)};
    for (const std::string& path : platform::listMatching(programDirectory + "*.mnu")) {
        std::string name = fileNamePart(path);
        name.resize(name.size() - 4);  // ".mnu"
        if (name.empty()) {
            continue;
        }
        std::transform(name.begin() + 1, name.end(), name.begin() + 1,
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

}  // namespace config
