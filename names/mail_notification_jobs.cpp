// vmail.job: queueing and sending notification mails.
#include "mail_notification_jobs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/call_jobs.h"
#include "names/job_file.h"
#include "names/mail_addresses.h"
#include "names/message_jobs.h"
#include "names/names_context.h"
#include "names/smtp_mail.h"
#include "names/voice_mail_users.h"
#include "pcmconv/pcm_file_header.h"
#include "pcmconv/pcm_to_wav.h"
#include "platform/profile_syntax.h"
#include "platform/text_file.h"
#include "platform/text_format.h"

namespace names {
namespace {

constexpr std::size_t kFieldCount = 6;
constexpr long kBytesPerSecond = 8000;
constexpr std::string_view kJobFile = "vmail.job";

std::atomic<bool>& sending() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::string dateText(const platform::LocalTime& time) {
    return platform::formatText("%02d.%02d.%04d %02d:%02d", time.day, time.month, time.year,
                                time.hour, time.minute);
}

long long minuteKey(std::string_view due) {
    if (due.size() != 16 || due.starts_with("00")) {
        return 0;
    }
    return std::atoll((std::string(due.substr(6, 4)) + std::string(due.substr(3, 2)) +
                       std::string(due.substr(0, 2)) + std::string(due.substr(11, 2)) +
                       std::string(due.substr(14, 2)))
                          .c_str());
}

long long nowKey() {
    const platform::LocalTime now = namesClock().localTime();
    return std::atoll(platform::formatText("%04d%02d%02d%02d%02d", now.year, now.month, now.day,
                                           now.hour, now.minute)
                          .c_str());
}

platform::LocalTime minutesFromNow(int minutes) {
    const platform::LocalTime now = namesClock().localTime();
    std::tm fields{};
    fields.tm_year = now.year - 1900;
    fields.tm_mon = now.month - 1;
    fields.tm_mday = now.day;
    fields.tm_hour = now.hour;
    fields.tm_min = now.minute + minutes;
    const std::time_t moment = timegm(&fields);
    std::tm later{};
    gmtime_r(&moment, &later);
    return {later.tm_year + 1900,
            later.tm_mon + 1,
            later.tm_mday,
            later.tm_wday,
            later.tm_hour,
            later.tm_min,
            0,
            0};
}

struct MailJob {
    std::string line;
    std::vector<std::string> fields;  // attempts, due, address, user, message, caller
};

std::optional<MailJob> firstDueJob(const std::string& programDirectory) {
    const long long now = nowKey();
    for (const std::string& line : JobFile(programDirectory + std::string(kJobFile)).lines()) {
        std::vector<std::string> fields = splitFields(line, kFieldCount);
        if (fields.size() == kFieldCount && std::atoi(fields[0].c_str()) > 0 &&
            minuteKey(fields[1]) <= now) {
            return MailJob{line, std::move(fields)};
        }
    }
    return std::nullopt;
}

// Removes the job (sent, or its message is gone) or counts the attempt and moves it on.
void recordAttempt(const std::string& programDirectory, const MailJob& job, bool keep) {
    const int retryMinutes =
        std::max(1, settings::readIntSetting(namesContext().settings(),
                                             settings::namesLibrary::kMailRetryMinutes));
    const std::string attempts = std::to_string(std::atoi(job.fields[0].c_str()) + 1);
    [[maybe_unused]] const bool written =
        JobFile(programDirectory + std::string(kJobFile))
            .edit([&](std::vector<std::string>& lines) {
                for (auto line = lines.begin(); line != lines.end(); ++line) {
                    if (*line != job.line) {
                        continue;
                    }
                    if (!keep) {
                        lines.erase(line);
                    } else {
                        // The count only grows: a mail is kept until it is sent or refused
                        // for good.
                        *line = attempts + "," + dateText(minutesFromNow(retryMinutes)) +
                                line->substr(job.fields[0].size() + 1 + job.fields[1].size());
                    }
                    return true;
                }
                return false;
            });
}

int attemptsAllowed() {
    return std::max(1, settings::readIntSetting(namesContext().settings(),
                                                settings::namesLibrary::kMailAttempts));
}

void logAttempt(const std::string& subject, const std::string& address,
                std::chrono::seconds duration, const std::string& status) {
    const platform::LocalTime now = namesClock().localTime();
    platform::appendTextRecord(
        namesContext().workingDirectory + "mail.log",
        platform::formatText("%02d.%02d.%04d,%02d:%02d:%02d,", now.day, now.month, now.year,
                             now.hour, now.minute, now.second) +
            fieldText(subject) + "," + address + "," +
            platform::formatText("%llds", static_cast<long long>(duration.count())) + "," +
            fieldText(status) + "\n");
}

std::string messageDate(const struct stat& status) {
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    return dateText({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                     local.tm_hour, local.tm_min, 0, 0});
}

void send(const std::string& programDirectory, const MailJob& job) {
    const std::string& address = job.fields[2];
    const std::string& user = job.fields[3];
    const std::string& message = job.fields[4];
    const std::string& caller = job.fields[5];
    const std::optional<TelbookRecord> record = userByNumber(user);
    const std::string userName = record && !record->name.empty() ? record->name : user;
    const std::string subject = mailNotificationSubject(userName, caller);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                start);
    };
    struct stat status {};
    if (stat(message.c_str(), &status) != 0) {
        logAttempt(subject, address, elapsed(), "Nachricht gelöscht");
        recordAttempt(programDirectory, job, false);
        return;
    }
    char wavPath[] = "/tmp/telvanta-mail-XXXXXX";
    const int descriptor = mkstemp(wavPath);
    if (descriptor < 0) {
        logAttempt(subject, address, elapsed(), "WAV-Datei nicht anlegbar");
        recordAttempt(programDirectory, job, true);
        return;
    }
    close(descriptor);
    MailResult result{false, false, "Nachricht nicht lesbar"};
    if (pcmconv::convertPcmToWav(wavPath, message) == pcmconv::PcmToWavResult::Converted) {
        const long samples = std::max(
            0L, static_cast<long>(status.st_size) - static_cast<long>(pcmconv::kPcmHeaderBytes));
        result = sendMail(
            {address, subject,
             mailNotificationBody(userName, caller, messageDate(status), samples / kBytesPerSecond),
             wavPath, "nachricht.wav", "audio/wav"});
    }
    unlink(wavPath);
    const bool givenUp = result.refused && std::atoi(job.fields[0].c_str()) >= attemptsAllowed();
    logAttempt(subject, address, elapsed(), givenUp ? result.status + "; Ende" : result.status);
    recordAttempt(programDirectory, job, !result.sent && !givenUp);
}

}  // namespace

// The caller text of a number without phone-book name begins with a blank (name, blank,
// quoted number); a forwarded message has none at all.
std::string mailNotificationSubject(std::string_view userName, std::string_view callerText) {
    const std::string_view caller = platform::trimmed(callerText);
    return "Neue Nachricht für " + std::string(userName) +
           (caller.empty() ? "" : " von " + std::string(caller));
}

std::string mailNotificationBody(std::string_view userName, std::string_view callerText,
                                 std::string_view dateText, long seconds) {
    const std::string_view caller = platform::trimmed(callerText);
    return "Neue Nachricht für " + std::string(userName) + "\r\n\r\n" +
           (caller.empty() ? "" : "Anrufer: " + std::string(caller) + "\r\n") +
           "Datum: " + std::string(dateText) +
           "\r\nLänge: " + platform::formatText("%ld:%02ld", seconds / 60, seconds % 60) +
           " Minuten\r\n\r\nDie Nachricht liegt als WAV-Datei bei.\r\n";
}

bool createMailNotificationJob(std::string_view userNumber, const std::string& messagePath,
                               std::string_view callerText, const std::string& programDirectory) {
    const std::string user = longUserNumber(userNumber);
    const std::string address = mailAddressOf(user);
    if (user.empty() || address.empty() || messagePath.find(',') != std::string::npos) {
        return false;
    }
    return JobFile(programDirectory + std::string(kJobFile))
        .append("1," + std::string(kAtOnce) + "," + address + "," + user + "," + messagePath + "," +
                std::string(callerText));
}

bool doMailNotificationJob(const std::string& programDirectory) {
    if (!mailServerConfigured() || sending().exchange(true)) {
        return false;
    }
    const std::optional<MailJob> job = firstDueJob(programDirectory);
    if (!job) {
        sending() = false;
        return false;
    }
    // Sending may take a while; the server's main loop must not wait for it.
    std::thread([programDirectory, job = *job] {
        send(programDirectory, job);
        sending() = false;
    }).detach();
    return true;
}

bool doMailJob(const std::string& programDirectory) {
    return doMailNotificationJob(programDirectory) || doJob(JobKind::Mail, programDirectory);
}

void waitForMailNotificationJob() {
    while (sending()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace names
