// Call jobs and call-back jobs: the lines of call.job and dial.job (program directory)
// that the voice server works off.
//
// A line is "attempts,due,number,subject": attempts a decimal count, due either "hh:mm"
// (a time of day, for wake-up calls) or "dd.mm.yyyy hh:mm" ("00.00.0000 00:00" for at
// once), the number to call, and what the call is about:
//   - "Wecker" + the five-character user number for a wake-up call;
//   - "MAIL\" + user number + "*.pcm" to tell a user about new messages, or "MAIL\rec*.pcm"
//     for the answering machine; the job stays meaningful while such a message exists
//     (tested with the wildcard, see existFile).
// Attempts come from telvanta.ini "Common"/"VoiceCallTrys" and are kept to one digit,
// because the server tells the two due-time forms apart by the line's fifth character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

inline constexpr std::string_view kAtOnce = "00.00.0000 00:00";

// Adds a notification call job; `subject` is a user number or "rec". The number is
// filtered; an empty number, a subject that is neither, or a due time of neither form
// ("hh:mm", "dd.mm.yyyy hh:mm") is refused.
[[nodiscard]] bool createCallJob(std::string_view number, std::string_view subject,
                                 const std::string& programDirectory, std::string_view due);

// Adds a call-back job to dial.job: the server calls `number` and connects the person who
// answers to `target`; `station` is the LAN name told about the call. The line is
// "attempts,00.00.0000 00:00,number,target,name,0station": the station field begins with
// the retry delay in seconds, 0 for the server's own. Both numbers are filtered; an empty
// one is refused.
[[nodiscard]] bool createCallBackJob(std::string_view number, std::string_view target,
                                     std::string_view name, std::string_view station,
                                     const std::string& programDirectory);

struct WakeUpTime {
    int hour = 0;
    int minute = 0;
};

// Sets the user's wake-up call from four typed digits "hhmm" (00:00 … 23:59), replacing
// an earlier one. The call goes to the user's notification number, else to the user's
// first telephone number. Nothing when the digits, the user or the number are not usable.
std::optional<WakeUpTime> setWakeUp(std::string_view userNumber, std::string_view digits,
                                    const std::string& programDirectory);

// Ends every wake-up line of the user in place (attempts set to 0 of the same width), so
// the line numbers the server holds stay valid.
[[nodiscard]] bool deleteWakeUp(std::string_view userNumber, const std::string& programDirectory);

}  // namespace names
