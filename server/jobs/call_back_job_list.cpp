// Working off dial.job.
#include "call_back_job_list.h"

#include <cctype>
#include <cstdlib>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "server/jobs/job_lines.h"

namespace server {
namespace {

constexpr int kMinimumFields = 6;
constexpr long long kMalformedDelaySeconds = 60;
constexpr long long kRetryExtraSeconds = 60;

std::size_t leadingDigits(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && std::isdigit(static_cast<unsigned char>(text[count])) != 0) {
        ++count;
    }
    return count;
}

}  // namespace

std::string jobStationName(std::string_view field) {
    return std::string(field.substr(leadingDigits(field)));
}

long long jobRetryDelay(std::string_view field) {
    const std::string digits(field.substr(0, std::min<std::size_t>(leadingDigits(field), 9)));
    return digits.empty() ? 0 : std::atoll(digits.c_str());
}

CallBackJobList::CallBackJobList(const JobServices& services) : services_(services) {}

bool CallBackJobList::processCallBackJobs() {
    const std::vector<std::string> lines = names_facade::JobFile(path()).lines();
    const platform::LocalTime now = services_.clock.localTime();
    bool anyActive = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        // Finished lines (and lines that are no job at all) are passed over first, so that
        // a malformed line, once finished, no longer stops every pass.
        if (jobAttempts(lines[index]).value_or(0) == 0) {
            continue;
        }
        const std::vector<std::string> fields =
            names_facade::splitFields(lines[index], kFieldCount);
        if (fields.size() < kMinimumFields) {
            finishCallBackJob(true, kMalformedDelaySeconds, lineNumber, 0);
            return false;
        }
        anyActive = true;
        if (!isCallBackJobDue(fields[1], now)) {
            continue;
        }
        const JobProfile profile = services_.profiles.notificationProfile("", now);
        const std::string station = jobStationName(fields[5]);
        const std::string target = names_facade::filterNumber(fields[3]);
        services_.phoneBook.reloadIfChanged();
        services_.lan.announceCallBackDialling(
            station, target,
            services_.phoneBook
                .search(target, names_facade::DoubtfulMatches::Accepted,
                        names_facade::outsideLinePrefix())
                .name);
        finishCallBackJob(false, kNextTrySeconds, lineNumber,
                          profile.settings.answer ? 1 : kDecrementWithoutAnswer);
        dial(lineNumber, fields, profile);
        return true;
    }
    if (!anyActive) {
        [[maybe_unused]] const bool removed = names_facade::JobFile(path()).removeWhenFinished();
    }
    return false;
}

void CallBackJobList::dial(int lineNumber, const std::vector<std::string>& fields,
                           const JobProfile& profile) {
    const ChannelIndex channel = services_.line.dialOut(fields[2]);
    if (channel < 0) {
        return;  // the line waits for its next try
    }
    ChannelRecord& record = services_.channels[channel];
    record.profileName = profile.name;
    record.callProfile = profile.settings;
    record.remoteQuery = true;
    record.callBackNumber = fields[2];
    record.targetNumber = fields[3];
    record.jobStation = fields[5];
    record.notificationText = fields.size() > kMinimumFields ? fields[6] : std::string();
    record.jobReference = lineNumber;
    const int waitSeconds =
        settings::readIntSetting(services_.settingsFile, settings::common::kVoiceCallWait);
    services_.dialogue.beginOutgoingCall(
        channel, DialogueState::CallBack,
        static_cast<std::uint32_t>(std::max(0, waitSeconds)) * 1000);
}

void CallBackJobList::settle(ChannelIndex channel, bool finished) {
    const ChannelRecord& record = services_.channels[channel];
    if (record.state == DialogueState::CallBack &&
        callBackOutcome(record.step) == CallBackOutcome::OperatorUnreachable) {
        services_.lan.announceCallBackFailed(jobStationName(record.jobStation), record.reason);
    }
    finishCallBackJob(finished, jobRetryDelay(record.jobStation) + kRetryExtraSeconds,
                      record.jobReference, 0);
}

void CallBackJobList::targetUnreachable(ChannelIndex channel) {
    const ChannelRecord& record = services_.channels[channel];
    services_.lan.announceCallBackFailed(jobStationName(record.jobStation), record.resultCode);
}

void CallBackJobList::finishCallBackJob(bool done, long long delaySeconds, int lineNumber,
                                        int decrement) {
    const platform::LocalTime due = secondsLater(services_.clock.localTime(), delaySeconds);
    [[maybe_unused]] const bool written =
        names_facade::JobFile(path()).edit([&](std::vector<std::string>& lines) {
            const auto index = static_cast<std::size_t>(lineNumber - 1);
            if (lineNumber < 1 || index >= lines.size()) {
                return false;
            }
            const int attempts = jobAttempts(lines[index]).value_or(0);
            lines[index] =
                rewriteJobLine(lines[index], done ? 0 : std::max(0, attempts - decrement), due);
            return true;
        });
}

}  // namespace server
