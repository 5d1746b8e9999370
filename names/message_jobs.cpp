// Queueing and working off SMS, fax and mail jobs.
#include "message_jobs.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "common/settings/settings_store.h"
#include "names/call_action.h"
#include "names/call_jobs.h"
#include "names/command_run.h"
#include "names/job_file.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/sms_services.h"
#include "names/voice_mail_users.h"
#include "platform/case_fold.h"
#include "platform/profile_syntax.h"
#include "platform/text_file.h"
#include "platform/text_format.h"

namespace names {
namespace {

constexpr int kAttempts = 3;
constexpr int kRetryMinutes = 10;
constexpr std::size_t kCommonFields = 3;  // attempts, due, reference

struct KindDescription {
    const char* jobFile;
    const char* logFile;
    const settings::Key& command;
    std::size_t payloadFields;
};

const KindDescription& describe(JobKind kind) {
    static const KindDescription sms{"sms.job", "sms.log", settings::namesLibrary::kSmsCommand, 3};
    static const KindDescription fax{"fax.job", "fax.log", settings::namesLibrary::kFaxCommand, 2};
    static const KindDescription mail{"mail.job", "mail.log", settings::namesLibrary::kMailCommand,
                                      3};
    switch (kind) {
        case JobKind::Sms:
            return sms;
        case JobKind::Fax:
            return fax;
        case JobKind::Mail:
            return mail;
    }
    return sms;
}

std::string dueText(const platform::LocalTime& time) {
    return platform::formatText("%02d.%02d.%04d %02d:%02d", time.day, time.month, time.year,
                                time.hour, time.minute);
}

// yyyymmddhhmm of a "dd.mm.yyyy hh:mm" text; 0 (at once) for "00…" and for other forms.
long long dueKey(std::string_view due) {
    if (due.size() != 16 || due.starts_with("00")) {
        return 0;
    }
    const std::string digits = std::string(due.substr(6, 4)) + std::string(due.substr(3, 2)) +
                               std::string(due.substr(0, 2)) + std::string(due.substr(11, 2)) +
                               std::string(due.substr(14, 2));
    return isDigits(digits) ? std::stoll(digits) : 0;
}

long long nowKey(const platform::LocalTime& now) {
    return std::stoll(platform::formatText("%04d%02d%02d%02d%02d", now.year, now.month, now.day,
                                           now.hour, now.minute));
}

platform::LocalTime minutesLater(const platform::LocalTime& time, int minutes) {
    struct tm fields {};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute + minutes;
    const time_t seconds = timegm(&fields);
    struct tm later {};
    gmtime_r(&seconds, &later);
    return {later.tm_year + 1900, later.tm_mon + 1, later.tm_mday, later.tm_wday,
            later.tm_hour,        later.tm_min,     later.tm_sec,  0};
}

std::string newReference() {
    static std::atomic<int> counter{0};
    const platform::LocalTime now = namesClock().localTime();
    return platform::formatText("%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour,
                                now.minute, now.second) +
           platform::formatText("-%d-%d", static_cast<int>(getpid()), ++counter);
}

bool queue(JobKind kind, const std::string& programDirectory, std::string_view due,
           const std::vector<std::string>& payload) {
    std::string line = std::to_string(kAttempts) + "," +
                       std::string(dueKey(due) == 0 ? kAtOnce : due) + "," + newReference();
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const bool last = i + 1 == payload.size();
        line += "," + (last ? payload[i] : fieldText(payload[i]));
    }
    return JobFile(programDirectory + describe(kind).jobFile).append(line);
}

// The attempts field as a number; nothing for anything but a few digits.
std::optional<int> attemptsOf(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

struct DueJob {
    std::string line;
    std::vector<std::string> fields;
};

std::optional<DueJob> firstDueJob(JobKind kind, const std::string& programDirectory) {
    const std::size_t fieldCount = kCommonFields + describe(kind).payloadFields;
    const long long now = nowKey(namesClock().localTime());
    for (const std::string& line : JobFile(programDirectory + describe(kind).jobFile).lines()) {
        std::vector<std::string> fields = splitFields(line, fieldCount);
        if (fields.size() == fieldCount && attemptsOf(fields[0]).value_or(0) > 0 &&
            dueKey(fields[1]) <= now) {
            return DueJob{line, std::move(fields)};
        }
    }
    return std::nullopt;
}

std::string statusText(const CommandResult& result, bool lastAttempt) {
    std::string status;
    switch (result.outcome) {
        case CommandOutcome::Succeeded:
            return "OK";
        case CommandOutcome::Failed:
            status = platform::formatText("Fehler %d", result.exitCode);
            break;
        case CommandOutcome::TimedOut:
            status = "Zeitüberschreitung";
            break;
        case CommandOutcome::NotStarted:
            status = "Sendebefehl nicht gefunden";
            break;
    }
    return lastAttempt ? status + "; Ende" : status;
}

std::string logLine(JobKind kind, const DueJob& job, const std::string& status,
                    const CommandResult& result) {
    const platform::LocalTime now = namesClock().localTime();
    const std::string& reference = job.fields[2];
    const std::string& number = job.fields[3];
    std::string line = platform::formatText("%02d.%02d.%04d,%02d:%02d:%02d,", now.day, now.month,
                                            now.year, now.hour, now.minute, now.second);
    const std::string duration =
        platform::formatText("%llds", static_cast<long long>(result.duration.count()));
    switch (kind) {
        case JobKind::Sms: {
            const std::optional<SmsService> service = smsService(number);
            return line + fieldText(service ? service->network : "SMS") + "," + number + "," +
                   duration + "," + status + "," + reference + "," + job.fields[5] + "\n";
        }
        case JobKind::Fax:
            return line + fieldText(job.fields[4]) + "," + number + "," + duration + "," + status +
                   "\n";
        case JobKind::Mail:
            return line + fieldText(job.fields[4]) + "," + number + "," + duration + "," + status +
                   "\n";
    }
    return line;
}

// Ends the job or counts the failed attempt, on the file as it is now.
bool recordAttempt(JobKind kind, const std::string& programDirectory, const DueJob& job,
                   bool sent) {
    const int remaining = attemptsOf(job.fields[0]).value_or(0) - 1;
    const std::string retryDue = dueText(minutesLater(namesClock().localTime(), kRetryMinutes));
    return JobFile(programDirectory + describe(kind).jobFile)
        .edit([&](std::vector<std::string>& lines) {
            for (auto line = lines.begin(); line != lines.end(); ++line) {
                if (*line != job.line) {
                    continue;
                }
                if (sent || remaining <= 0) {
                    lines.erase(line);
                } else {
                    *line = std::to_string(remaining) + "," + retryDue +
                            line->substr(job.fields[0].size() + 1 + job.fields[1].size());
                }
                return true;
            }
            return false;
        });
}

// The kinds whose sending command runs right now: one job of a kind at a time.
class RunningSends {
public:
    bool tryStart(JobKind kind) {
        const std::lock_guard lock(mutex_);
        return running_.insert(kind).second;
    }
    void finish(JobKind kind) {
        const std::lock_guard lock(mutex_);
        running_.erase(kind);
        idle_.notify_all();
    }
    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    std::set<JobKind> running_;
};

// Never destroyed: a sending thread may still finish while the process ends.
RunningSends& runningSends() {
    static auto* sends = new RunningSends;
    return *sends;
}

}  // namespace

bool createSmsJob(std::string_view number, std::string_view callerText, std::string_view subject,
                  std::string_view callData, const std::string& programDirectory,
                  std::string_view due) {
    const std::string filtered = filterNumber(number);
    const bool answeringMachine = platform::equalsIgnoringCase(subject, "rec");
    const std::string user = answeringMachine ? std::string("rec") : longUserNumber(subject);
    if (filtered.empty() || user.empty()) {
        return false;
    }
    std::string text(callData);
    // The caller text of a number without phone-book name begins with a blank (name, blank,
    // quoted number).
    const std::string_view caller = platform::trimmed(callerText);
    if (!caller.empty()) {
        text = "Neue Nachricht von " + std::string(caller) +
               (callData.empty() ? "" : " " + std::string(callData));
    } else if (text.empty()) {
        text = "Neue Nachricht";
    }
    return queue(JobKind::Sms, programDirectory, due, {filtered, user, text});
}

bool createFaxJob(std::string_view number, std::string_view documents,
                  const std::string& programDirectory) {
    const std::string filtered = filterNumber(number);
    if (filtered.empty() || documents.empty()) {
        return false;
    }
    return queue(JobKind::Fax, programDirectory, kAtOnce, {filtered, std::string(documents)});
}

bool createMailJob(std::string_view address, std::string_view subject, std::string_view text,
                   const std::string& programDirectory) {
    if (address.empty() || address.front() == '-' ||
        address.find_first_of(", \t\r\n") != address.npos) {
        return false;
    }
    return queue(JobKind::Mail, programDirectory, kAtOnce,
                 {std::string(address), std::string(subject), std::string(text)});
}

bool doJob(JobKind kind, const std::string& programDirectory) {
    const KindDescription& description = describe(kind);
    const platform::ProfileFile settingsFile = namesContext().settings();
    std::vector<std::string> commandLine =
        splitArguments(settings::readSetting(settingsFile, description.command));
    if (commandLine.empty() || !runningSends().tryStart(kind)) {
        return false;
    }
    const std::optional<DueJob> job = firstDueJob(kind, programDirectory);
    if (!job) {
        runningSends().finish(kind);
        return false;
    }
    commandLine.insert(commandLine.end(), job->fields.begin() + kCommonFields, job->fields.end());
    const int timeLimit =
        settings::readIntSetting(settingsFile, settings::namesLibrary::kCommandTimeout);
    // Sending may take minutes; the caller's main loop must not wait for it.
    std::thread([kind, programDirectory, job = *job, commandLine = std::move(commandLine),
                 timeLimit] {
        const CommandResult result =
            runCommand(commandLine, std::chrono::seconds(std::max(timeLimit, 1)));
        const bool sent = result.outcome == CommandOutcome::Succeeded;
        const bool lastAttempt = !sent && attemptsOf(job.fields[0]).value_or(0) <= 1;
        platform::appendTextRecord(namesContext().workingDirectory + describe(kind).logFile,
                                   logLine(kind, job, statusText(result, lastAttempt), result));
        [[maybe_unused]] const bool recorded = recordAttempt(kind, programDirectory, job, sent);
        runningSends().finish(kind);
    }).detach();
    return true;
}

void waitForSendingJobs() {
    runningSends().waitUntilIdle();
}

}  // namespace names
