// E-mail notifications: a new message sent to its user as a WAV attachment.
//
// Job lines in vmail.job (program directory):
//   attempts,due,address,user,message,caller text
// message is the full path of the message file; the caller text (last) keeps its commas.
//
// A job is sent in the background, one at a time. It leaves the file only after the mail
// server took the mail: a crash between the two may send a mail twice but never loses one.
// A mail that could not be sent stays, counts the attempt and waits "Mail"/"Wiederholung"
// minutes; while the server cannot be reached it is never given up. A mail the server
// refuses for good (a reply 5xx) ends once it has had "Mail"/"Versuche" attempts. Every
// attempt writes one line to mail.log (working directory):
// date,time,subject,address,duration,status; the status is "OK", the server's reply when it
// turned the mail down (with "; Ende" when that ends the job), or a German reason. A job
// whose message was deleted in the meantime is dropped with the status "Nachricht gelöscht".
#pragma once

#include <string>
#include <string_view>

namespace names {

// Queues the mail for a user notified by e-mail; false without an address.
[[nodiscard]] bool createMailNotificationJob(std::string_view userNumber,
                                             const std::string& messagePath,
                                             std::string_view callerText,
                                             const std::string& programDirectory);

// Starts sending the first due notification mail; true when one was taken.
bool doMailNotificationJob(const std::string& programDirectory);

// Works off one mail job: a notification mail first, else a mail job of the sending
// command (message_jobs.h). True when a job was taken.
bool doMailJob(const std::string& programDirectory);

// Waits until the notification mail being sent (if any) is done (for tests and shutdown).
void waitForMailNotificationJob();

// The subject and body of a notification mail, for the sender and the tests. The caller text
// is the phone-book name and the quoted number; without a name, or for a message without a
// known caller, it is shown without the blanks around it, or not at all when empty.
std::string mailNotificationSubject(std::string_view userName, std::string_view callerText);
std::string mailNotificationBody(std::string_view userName, std::string_view callerText,
                                 std::string_view dateText, long seconds);

}  // namespace names
