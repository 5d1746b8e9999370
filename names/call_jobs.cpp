// Writing notification and wake-up lines into call.job.
#include "call_jobs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/settings/settings_store.h"
#include "names/job_file.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/voice_mail_users.h"
#include "platform/case_fold.h"

namespace names {
namespace {

constexpr std::string_view kWakeUpSubject = "Wecker";
constexpr int kMaximumOneDigitAttempts = 9;

JobFile callJobs(const std::string& programDirectory) {
    return JobFile(programDirectory + "call.job");
}

int attempts() {
    const int configured =
        settings::readIntSetting(namesContext().settings(), settings::common::kVoiceCallTries);
    return std::clamp(configured, 1, kMaximumOneDigitAttempts);
}

bool isTimeOfDay(std::string_view due) {
    return due.size() == 5 && isDigits(due.substr(0, 2)) && due[2] == ':' &&
           isDigits(due.substr(3, 2));
}

bool isDateAndTime(std::string_view due) {
    return due.size() == 16 && isDigits(due.substr(0, 2)) && due[2] == '.' &&
           isDigits(due.substr(3, 2)) && due[5] == '.' && isDigits(due.substr(6, 4)) &&
           due[10] == ' ' && isTimeOfDay(due.substr(11));
}

std::string jobLine(int count, std::string_view due, std::string_view number,
                    std::string_view subject) {
    return std::to_string(count) + "," + std::string(due) + "," + std::string(number) + "," +
           std::string(subject);
}

bool isWakeUpLineOf(std::string_view line, std::string_view userNumber) {
    const std::vector<std::string> fields = splitFields(line);
    return fields.size() >= 4 &&
           platform::equalsIgnoringCase(fields[3],
                                        std::string(kWakeUpSubject) + std::string(userNumber));
}

// The line with its attempts field replaced by zeros of the same width.
std::string finished(const std::string& line) {
    const std::size_t comma = std::min(line.find(','), line.size());
    return std::string(comma, '0') + line.substr(comma);
}

}  // namespace

bool createCallJob(std::string_view number, std::string_view subject,
                   const std::string& programDirectory, std::string_view due) {
    const std::string filtered = filterNumber(number);
    const bool answeringMachine = platform::equalsIgnoringCase(subject, "rec");
    const std::string user = answeringMachine ? std::string() : longUserNumber(subject);
    if (filtered.empty() || (!answeringMachine && user.empty()) ||
        !(isTimeOfDay(due) || isDateAndTime(due))) {
        return false;
    }
    const std::string messages =
        "MAIL\\" + (answeringMachine ? std::string("rec") : user) + "*.pcm";
    return callJobs(programDirectory).append(jobLine(attempts(), due, filtered, messages));
}

bool createCallBackJob(std::string_view number, std::string_view target, std::string_view name,
                       std::string_view station, const std::string& programDirectory) {
    const std::string called = filterNumber(number);
    const std::string connected = filterNumber(target);
    if (called.empty() || connected.empty()) {
        return false;
    }
    return JobFile(programDirectory + "dial.job")
        .append(jobLine(attempts(), kAtOnce, called, connected) + "," + fieldText(name) + ",0" +
                fieldText(station));
}

std::optional<WakeUpTime> setWakeUp(std::string_view userNumber, std::string_view digits,
                                    const std::string& programDirectory) {
    if (digits.size() != 4 || !isDigits(digits)) {
        return std::nullopt;
    }
    const WakeUpTime time{(digits[0] - '0') * 10 + (digits[1] - '0'),
                          (digits[2] - '0') * 10 + (digits[3] - '0')};
    const std::optional<TelbookRecord> user = userByNumber(userNumber);
    if (time.hour > 23 || time.minute > 59 || !user) {
        return std::nullopt;
    }
    const std::string number =
        !user->notificationNumber.empty() ? user->notificationNumber : user->telephone;
    if (number.empty()) {
        return std::nullopt;
    }
    char due[16];
    std::snprintf(due, sizeof due, "%02d:%02d", time.hour, time.minute);
    const std::string line =
        jobLine(attempts(), due, number, std::string(kWakeUpSubject) + user->userNumber);
    const bool written = callJobs(programDirectory).edit([&](std::vector<std::string>& lines) {
        for (std::string& existing : lines) {
            if (isWakeUpLineOf(existing, user->userNumber)) {
                existing = finished(existing);
            }
        }
        lines.push_back(line);
        return true;
    });
    if (!written) {
        return std::nullopt;
    }
    return time;
}

bool deleteWakeUp(std::string_view userNumber, const std::string& programDirectory) {
    const std::string user = longUserNumber(userNumber);
    if (user.empty()) {
        return false;
    }
    return callJobs(programDirectory).edit([&](std::vector<std::string>& lines) {
        bool changed = false;
        for (std::string& line : lines) {
            if (isWakeUpLineOf(line, user)) {
                line = finished(line);
                changed = true;
            }
        }
        return changed;
    });
}

}  // namespace names
