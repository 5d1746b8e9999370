// Message files, counters and the nightly clean-up.
#include "message_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "common/messages/message_files.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "pcmconv/pcm_file_header.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/file_creation.h"
#include "platform/file_name_part.h"

namespace server {
namespace {

constexpr int kMinimumKeepDays = 5;
constexpr int kUnlimitedKeepDays = 1000;

bool beginsWith(std::string_view name, char letter) {
    return !name.empty() && (name.front() == letter || name.front() == letter - 'a' + 'A');
}

using Users = std::vector<names_facade::TelbookRecord>;

bool hasPin(const Users& users, std::string_view userNumber) {
    const std::optional<names_facade::TelbookRecord> user =
        names_facade::userByNumber(users, userNumber);
    return user && !user->pin.empty();
}

}  // namespace

MessageStore::MessageStore(std::string workingDirectory, platform::ProfileFile settingsFile,
                           ServerNotices& notices, DiskFullNotice& diskFull)
    : workingDirectory_(std::move(workingDirectory)),
      mailDirectory_(platform::pathForCreation(workingDirectory_ + "MAIL/")),
      settingsFile_(std::move(settingsFile)),
      notices_(notices),
      diskFull_(diskFull) {}

void MessageStore::createDirectories() const {
    names_facade::directoryTest(workingDirectory_ + "HALLO",
                                names_facade::DirectoryCreation::Create);
    names_facade::directoryTest(workingDirectory_ + "MAIL",
                                names_facade::DirectoryCreation::Create);
}

OpenFile MessageStore::createRecording(const std::string& path,
                                       std::string_view senderUserNumber) const {
    const std::string target = platform::pathForCreation(path);
    // The file appears with its header and as unheard, so that a server killed at any
    // moment leaves a complete message.
    const int descriptor =
        platform::createFileBeginningWith(target, pcmconv::pcmFileHeader(senderUserNumber));
    OpenFile file(descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr);
    if (!file) {
        const int error = errno;
        if (descriptor >= 0) {
            close(descriptor);
            unlink(target.c_str());
        }
        diskFull_.note(platform::writeFailure(error));
        return file;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    diskFull_.note(platform::WriteResult::Written);
    return file;
}

void MessageStore::recordingWriteFailed(int error) const {
    diskFull_.note(platform::writeFailure(error));
}

std::optional<std::string> MessageStore::newAnsweringMachineMessagePath(
    ChannelIndex channel, std::string_view ownNumber) const {
    if (settings::readSetting(settingsFile_, settings::common::kMsnVoiceMail).starts_with('1')) {
        const std::size_t length = static_cast<std::size_t>(names_facade::voiceMailNumberLength());
        const std::string_view user =
            ownNumber.size() > length ? ownNumber.substr(ownNumber.size() - length) : ownNumber;
        if (!user.empty() && names_facade::userByNumber(user)) {
            if (std::optional<std::string> path = newUserMessagePath(channel, user)) {
                return path;
            }
        }
    }
    return names_facade::findNewName(mailDirectory_, "rec", "pcm");
}

std::optional<std::string> MessageStore::newUserMessagePath(ChannelIndex channel,
                                                            std::string_view userNumber) const {
    return names_facade::findNewVoiceMailFile(channel, mailDirectory_, userNumber);
}

int MessageStore::countAnsweringMachineMessages() const {
    return static_cast<int>(platform::listMatching(mailDirectory_ + "rec*.pcm").size());
}

bool MessageStore::hasUnheardAnsweringMachineMessage() const {
    for (const std::string& path : platform::listMatching(mailDirectory_ + "rec*.pcm")) {
        if (platform::hasArchiveAttribute(path)) {
            return true;
        }
    }
    return false;
}

bool MessageStore::hasMessages(std::string_view userNumber) const {
    return !userNumber.empty() &&
           !platform::listMatching(mailDirectory_ + std::string(userNumber) + "*.pcm").empty();
}

bool MessageStore::hasNameRecording(std::string_view userNumber) const {
    return !userNumber.empty() &&
           !platform::listMatching(mailDirectory_ + "id" + std::string(userNumber) + "*.pcm")
                .empty();
}

void MessageStore::storeVoiceCode(std::string_view userNumber, int code) const {
    const std::optional<std::string> nameFile = existingNameRecording(userNumber);
    if (nameFile && platform::twoSecondField(*nameFile) != code) {
        [[maybe_unused]] const bool stored = platform::setTwoSecondField(*nameFile, code);
    }
}

std::string MessageStore::nameRecordingPath(std::string_view userNumber) const {
    return platform::pathForCreation(mailDirectory_ + "id" + std::string(userNumber) + ".pcm");
}

std::string MessageStore::callerGreetingPath(std::string_view number) const {
    return platform::pathForCreation(workingDirectory_ + "Hallo/" + std::string(number) + ".PCM");
}

bool MessageStore::deleteRecording(const std::string& path) const {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    return !existing || unlink(existing->c_str()) == 0;
}

bool MessageStore::replaceStartAnnouncement(const std::string& draftPath,
                                            const std::string& announcementPath) const {
    const std::optional<std::string> draft = platform::resolveExistingPath(draftPath);
    const std::string announcement = platform::resolveExistingPath(announcementPath)
                                         .value_or(platform::pathForCreation(announcementPath));
    return draft && std::rename(draft->c_str(), announcement.c_str()) == 0;
}

std::optional<std::string> MessageStore::existingNameRecording(std::string_view userNumber) const {
    if (!platform::isSafeFileNamePart(userNumber)) {
        return std::nullopt;
    }
    return platform::resolveExistingPath(mailDirectory_ + "id" + std::string(userNumber) + ".pcm");
}

std::vector<std::string> MessageStore::nameRecordings() const {
    std::vector<std::string> names;
    for (const std::string& path : platform::listMatching(mailDirectory_ + "id*.pcm")) {
        names.push_back(names_facade::fileName(path));
    }
    return names;
}

std::optional<std::string> MessageStore::deleteNameRecording(std::string_view userNumber) const {
    const std::optional<std::string> path = existingNameRecording(userNumber);
    if (!path || unlink(path->c_str()) != 0) {
        return std::nullopt;
    }
    return path;
}

void MessageStore::renewNameRecordingTime(std::string_view userNumber, std::time_t now) const {
    const std::optional<std::string> path = existingNameRecording(userNumber);
    if (!path) {
        return;
    }
    const std::optional<int> voiceCode = platform::twoSecondField(*path);
    if (voiceCode && platform::setModificationTime(*path, now)) {
        [[maybe_unused]] const bool kept = platform::setTwoSecondField(*path, *voiceCode);
    }
}

bool MessageStore::hasUnheardMessage(std::string_view userNumber) const {
    if (userNumber.empty()) {
        return false;
    }
    for (const std::string& path :
         platform::listMatching(mailDirectory_ + std::string(userNumber) + "*.pcm")) {
        if (platform::hasArchiveAttribute(path)) {
            return true;
        }
    }
    return false;
}

std::string MessageStore::folderPath(MessageFolder folder) const {
    switch (folder) {
        case MessageFolder::Mail:
            return mailDirectory_;
        case MessageFolder::Boards:
            return workingDirectory_ + "bretter/";
        case MessageFolder::BoardInbox:
            return workingDirectory_ + "brett_in/";
    }
    return mailDirectory_;
}

std::vector<ListedMessage> MessageStore::listMessages(MessageFolder folder,
                                                      std::string_view prefix) const {
    std::vector<ListedMessage> listed;
    for (const messages::MessageFile& file :
         messages::listMessageFiles(folderPath(folder), prefix)) {
        listed.push_back({file.name, platform::fromEpochSeconds(file.modified)});
    }
    return listed;
}

std::string MessageStore::messageSender(MessageFolder folder, std::string_view name) const {
    return messages::messageSender(folderPath(folder) + std::string(name));
}

bool MessageStore::deleteMessage(MessageFolder folder, std::string_view name) const {
    return messages::deleteMessageFile(folderPath(folder) + std::string(name));
}

bool MessageStore::isDue(JobSchedule& job, const platform::LocalTime& now,
                         std::chrono::milliseconds serverRunTime) const {
    const bool catchUp = job.lastRunDay == 0 &&
                         serverRunTime > std::chrono::minutes(job.catchUpMinutes) &&
                         now.hour != job.hour;
    const bool scheduled = now.hour == job.hour && job.lastRunDay != now.day &&
                           serverRunTime >= std::chrono::hours(job.hour);
    if (!catchUp && !scheduled) {
        return false;
    }
    job.lastRunDay = now.day;
    return true;
}

bool MessageStore::dailyCleanUp(const platform::LocalTime& now,
                                std::chrono::milliseconds serverRunTime) {
    if (settings::readSwitchSetting(settingsFile_, settings::common::kAutoDelete)) {
        return false;
    }
    if (isDue(voiceMails_, now, serverRunTime)) {
        notices_.showStatusText("VoiceMails aufräumen...");
        if (const std::optional<Users> users = usersForCleanUp("VoiceMails")) {
            deleteOldMessages(now, *users);
        }
        return true;
    }
    if (isDue(voiceIds_, now, serverRunTime)) {
        notices_.showStatusText("Voice-IDs aufräumen...");
        if (const std::optional<Users> users = usersForCleanUp("Voice-IDs")) {
            deleteOrphanedNames(*users);
        }
        return true;
    }
    return false;
}

std::optional<std::vector<names_facade::TelbookRecord>> MessageStore::usersForCleanUp(
    std::string_view job) const {
    std::optional<Users> users = names_facade::readUsers();
    if (!users) {
        // Every file would look like one of a removed user: the job waits for the next day.
        notices_.showFault("Telefonbuch nicht lesbar, " + std::string(job) +
                           " werden nicht aufgeräumt");
    }
    return users;
}

void MessageStore::deleteOldMessages(const platform::LocalTime& now, const Users& users) {
    int keepDays = settings::readIntSetting(settingsFile_, settings::common::kVoiceMailAutoDelete);
    if (keepDays == 0) {
        keepDays = kUnlimitedKeepDays;
    }
    keepDays = std::max(keepDays, kMinimumKeepDays);
    const std::time_t limit = static_cast<std::time_t>(platform::toEpochSeconds(now)) -
                              static_cast<std::time_t>(keepDays) * 24 * 3600;
    for (const std::string& path : platform::listMatching(mailDirectory_ + "*.pcm")) {
        const std::string name = names_facade::fileName(path);
        if (beginsWith(name, 'i')) {
            continue;  // name recordings stay
        }
        const std::optional<platform::FileStatus> status = platform::fileStatus(path);
        const bool tooOld = status && status->modified.tv_sec < limit;
        const bool orphaned =
            !beginsWith(name, 'r') && !names_facade::userByNumber(users, name.substr(0, 5));
        if (tooOld || orphaned) {
            unlink(path.c_str());  // a file that cannot be deleted stays; the next one follows
        }
    }
}

void MessageStore::deleteOrphanedNames(const Users& users) {
    for (const std::string& path : platform::listMatching(mailDirectory_ + "id*.pcm")) {
        const std::string user = names_facade::fileNameBody(path).substr(2, 5);
        if (!hasPin(users, user)) {
            unlink(path.c_str());
        }
    }
}

}  // namespace server
