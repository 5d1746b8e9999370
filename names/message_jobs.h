// SMS, fax and mail jobs: the names library's own job files in the program directory and
// the external commands that send them.
//
// Job lines (fields separated by ','; the last field keeps any further commas):
//   sms.job   attempts,due,reference,number,user,text
//   fax.job   attempts,due,reference,number,documents
//   mail.job  attempts,due,reference,address,subject,text
// due is "dd.mm.yyyy hh:mm" or "00.00.0000 00:00" for at once; reference tells the job
// apart from every other. "user" is a five-digit user number or "rec".
//
// Working off a job hands its fields as separate arguments to the command named in
// telvanta.ini "Jobs"/"SMSCommand", "FaxCommand" or "MailCommand" (no shell). Exit code 0
// counts as sent and ends the job; anything else (or running longer than "Jobs"/
// "CommandTimeout" seconds) costs one attempt and the job is tried again ten minutes later. Every
// attempt is logged in the working directory, in the layout the log viewer reads:
//   sms.log   date,time,service,number,duration,status,reference,text
//   fax.log   date,time,documents,number,duration,status
//   mail.log  date,time,subject,address,duration,status
// Without a configured command the jobs stay queued and nothing is done.
#pragma once

#include <string>
#include <string_view>

namespace names {

enum class JobKind { Sms, Fax, Mail };

// Queues an SMS about a new message: to `number` (filtered), for a user number or "rec".
// The text is the call data, led by "Neue Nachricht von " + the caller text when one is
// given. An unknown due form counts as at once.
[[nodiscard]] bool createSmsJob(std::string_view number, std::string_view callerText,
                                std::string_view subject, std::string_view callData,
                                const std::string& programDirectory, std::string_view due);

[[nodiscard]] bool createFaxJob(std::string_view number, std::string_view documents,
                                const std::string& programDirectory);

[[nodiscard]] bool createMailJob(std::string_view address, std::string_view subject,
                                 std::string_view text, const std::string& programDirectory);

// Starts working off the first due job of the kind and returns at once; true when a job
// was taken. The command runs in the background, and its outcome is logged and written to
// the job file when it ends. While a job of a kind is being sent, no second one of that
// kind is started.
bool doJob(JobKind kind, const std::string& programDirectory);

// Waits until every job started by doJob has ended (for tests and orderly shutdown).
void waitForSendingJobs();

}  // namespace names
