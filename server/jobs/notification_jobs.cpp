// Notification, SMS, mail and fax jobs at the end of a call.
#include "notification_jobs.h"

#include <map>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/case_insensitive_path.h"
#include "platform/text_format.h"
#include "server/jobs/job_lines.h"

namespace server {
namespace {

constexpr std::size_t kUserNumberLength = 5;

bool transferFailed(const std::string& activityList) {
    return activityList.starts_with(">!") || activityList.find(",>!") != std::string::npos;
}

// The names of the "+@" entries, in their order.
std::vector<std::string> keptMessages(const std::string& activityList) {
    std::vector<std::string> messages;
    for (const std::string& entry : names_facade::splitFields(activityList)) {
        if (entry.starts_with("+@") && entry.size() > 2) {
            messages.push_back(entry.substr(2));
        }
    }
    return messages;
}

}  // namespace

NotificationJobs::NotificationJobs(const JobServices& services) : services_(services) {}

std::string NotificationJobs::callerText(const ChannelRecord& record) const {
    std::string number = record.remoteNumber;
    if (number.empty()) {
        return "??";
    }
    const std::string prefix = names_facade::outsideLinePrefix();
    if (!prefix.empty() && number.starts_with(prefix)) {
        number.erase(0, prefix.size());
    }
    services_.phoneBook.reloadIfChanged();
    const std::string name =
        services_.phoneBook.search(number, names_facade::DoubtfulMatches::Accepted, prefix).name;
    return platform::formatText("%s \"%s\"", name.c_str(), number.c_str());
}

void NotificationJobs::createNotificationJobs(ChannelIndex channel) {
    const ChannelRecord& record = services_.channels[channel];
    const std::string caller = callerText(record);
    std::string due(names_facade::kAtOnce);
    if (transferFailed(record.activityList)) {
        const int pauseMinutes =
            settings::readIntSetting(services_.settingsFile, settings::common::kVoiceCallPause);
        due = dueDateText(
            secondsLater(services_.clock.localTime(), static_cast<long long>(pauseMinutes) * 60));
    }
    bool answeringMachine = false;
    std::map<std::string, std::vector<std::string>> messagesOfUser;  // one job per user
    for (const std::string& message : keptMessages(record.activityList)) {
        if (message.starts_with('r') || message.starts_with('R')) {
            answeringMachine = true;
        } else if (message.size() >= kUserNumberLength) {
            messagesOfUser[message.substr(0, kUserNumberLength)].push_back(message);
        }
    }
    if (answeringMachine) {
        notifyAnsweringMachine(caller, due);
    }
    for (const auto& [user, messages] : messagesOfUser) {
        notifyUser(user, messages, caller, due);
    }
    if (!record.faxNumber.empty() && !record.faxDocuments.empty()) {
        [[maybe_unused]] const bool queued = names_facade::createFaxJob(
            record.faxNumber, record.faxDocuments, services_.programDirectory);
    }
}

void NotificationJobs::notifyAnsweringMachine(const std::string& callerText,
                                              const std::string& due) const {
    const std::string mode =
        settings::readSetting(services_.settingsFile, settings::common::kMessage);
    const std::string number =
        settings::readSetting(services_.settingsFile, settings::common::kMessageNumber);
    if (mode.starts_with('S') || mode.starts_with('s')) {
        [[maybe_unused]] const bool queued = names_facade::createSmsJob(
            number, callerText, "rec", "", services_.programDirectory, names_facade::kAtOnce);
    } else if (mode.starts_with('V') || mode.starts_with('v')) {
        [[maybe_unused]] const bool queued =
            names_facade::createCallJob(number, "rec", services_.programDirectory, due);
    }
}

void NotificationJobs::notifyUser(const std::string& user, const std::vector<std::string>& messages,
                                  const std::string& callerText, const std::string& due) const {
    const std::optional<names_facade::TelbookRecord> found = names_facade::userByNumber(user);
    if (!found || found->notificationsOff) {
        return;
    }
    switch (found->notificationKind) {
        case names_facade::NotificationKind::Sms:
            static_cast<void>(names_facade::createSmsJob(found->notificationNumber, callerText,
                                                         user, "", services_.programDirectory,
                                                         names_facade::kAtOnce));
            break;
        case names_facade::NotificationKind::Call:
            static_cast<void>(names_facade::createCallJob(found->notificationNumber, user,
                                                          services_.programDirectory, due));
            break;
        case names_facade::NotificationKind::Mail:
            for (const std::string& message : messages) {
                // The job names the file as it lies on the disk: the mail is sent later, by
                // a sender that takes the path as it is.
                const std::optional<std::string> path = platform::resolveExistingPath(
                    services_.workingDirectory + "MAIL/" + message + ".pcm");
                if (path) {
                    static_cast<void>(names_facade::createMailNotificationJob(
                        user, *path, callerText, services_.programDirectory));
                }
            }
            break;
        case names_facade::NotificationKind::None:
            break;
    }
}

}  // namespace server
