// Working off call.job.
#include "call_job_list.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "server/jobs/job_lines.h"

namespace server {
namespace {

constexpr std::string_view kWakeUp = "Wecker";
constexpr std::string_view kAlarm = "Alarm";
constexpr std::string_view kMessages = "MAIL\\";
constexpr std::size_t kUserNumberLength = 5;

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           platform::equalsIgnoringCase(text.substr(0, start.size()), start);
}

}  // namespace

CallJobList::CallJobList(const JobServices& services) : services_(services) {}

CallJobList::Subject CallJobList::readSubject(const std::string& field) {
    Subject subject;
    if (startsWithIgnoringCase(field, kWakeUp)) {
        subject.wakeUp = true;
        subject.user = field.substr(kWakeUp.size(), kUserNumberLength);
    } else if (platform::equalsIgnoringCase(field, kAlarm)) {
        subject.wakeUp = true;
    } else if (startsWithIgnoringCase(field, kMessages)) {
        subject.messages = field;
        const std::string user = field.substr(kMessages.size(), kUserNumberLength);
        if (!user.starts_with('R') && !user.starts_with('r')) {
            subject.user = user;
        }
    }
    return subject;
}

bool CallJobList::processCallJobs() {
    if (notificationChannel_) {
        return false;
    }
    const std::vector<std::string> lines = names_facade::JobFile(path()).lines();
    const platform::LocalTime now = services_.clock.localTime();
    bool anyActive = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        if (jobAttempts(lines[index]).value_or(0) == 0) {
            continue;
        }
        const std::vector<std::string> fields = names_facade::splitFields(lines[index]);
        const Subject subject = fields.size() >= 4 ? readSubject(fields[3]) : Subject{};
        if (fields.size() < 3 ||
            (!subject.messages.empty() &&
             !names_facade::existFile(services_.workingDirectory + subject.messages))) {
            finishCallJob(lineNumber, true, 0);
            return false;
        }
        anyActive = true;
        const JobProfile profile = services_.profiles.notificationProfile(subject.user, now);
        if ((profile.settings.answer || subject.wakeUp) && isCallJobDue(fields[1], now)) {
            return dial(lineNumber, fields, subject, profile);
        }
    }
    if (!anyActive) {
        [[maybe_unused]] const bool removed = names_facade::JobFile(path()).removeWhenFinished();
    }
    return false;
}

bool CallJobList::dial(int lineNumber, const std::vector<std::string>& fields,
                       const Subject& subject, const JobProfile& profile) {
    const ChannelIndex channel = services_.line.dialOut(fields[2]);
    if (channel < 0) {
        return false;  // no channel: the line stays as it is for the next pass
    }
    notificationChannel_ = channel;
    ChannelRecord& record = services_.channels[channel];
    record.jobReference = lineNumber;
    record.notifiedUser = subject.user;
    record.remoteQuery = true;
    record.profileName = profile.name;
    record.callProfile = profile.settings;
    if (fields.size() >= 5 && !fields[4].empty()) {
        // The announcement is played under the name it was found by, so a path written with
        // '\' or in another case is heard as it was checked.
        if (const std::optional<std::string> announcement = platform::resolveExistingPath(
                names_facade::localPath(services_.workingDirectory + fields[4]))) {
            record.startPromptOverride = *announcement;
        }
    }
    const int waitSeconds =
        settings::readIntSetting(services_.settingsFile, settings::common::kVoiceCallWait);
    services_.dialogue.beginOutgoingCall(
        channel, DialogueState::Notification,
        static_cast<std::uint32_t>(std::max(0, waitSeconds)) * 1000);
    return true;
}

void CallJobList::finishCallJob(int lineNumber, bool done, long long delaySeconds) {
    const platform::LocalTime due = secondsLater(services_.clock.localTime(), delaySeconds);
    [[maybe_unused]] const bool written =
        names_facade::JobFile(path()).edit([&](std::vector<std::string>& lines) {
            const auto index = static_cast<std::size_t>(lineNumber - 1);
            if (lineNumber < 1 || index >= lines.size()) {
                return false;
            }
            const int attempts = jobAttempts(lines[index]).value_or(0);
            lines[index] = rewriteJobLine(lines[index], done ? 0 : std::max(0, attempts - 1), due);
            return true;
        });
}

void CallJobList::callJobAnswered(ChannelIndex channel) {
    if (notificationChannel_ == channel) {
        finishCallJob(services_.channels[channel].jobReference, true, 0);
    }
}

void CallJobList::outgoingCallEnded(ChannelIndex channel) {
    if (notificationChannel_ != channel) {
        return;
    }
    notificationChannel_.reset();
    const ChannelRecord& record = services_.channels[channel];
    if (record.connectTick == 0) {
        const int pauseMinutes =
            settings::readIntSetting(services_.settingsFile, settings::common::kVoiceCallPause);
        finishCallJob(record.jobReference, false, static_cast<long long>(pauseMinutes) * 60);
    }
}

}  // namespace server
