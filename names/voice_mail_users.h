// The voice-mail users: the telbook.dat records that carry a user number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/telbook_record.h"

namespace names {

// Digits a caller types for a user number: telvanta.ini "Common"/"VoiceMailNumberLength",
// default 5, held to 1 … 5.
int voiceMailNumberLength();

// The five-character user number for typed digits: shorter numbers get leading zeros
// ("12" → "00012"). Empty for anything but one to five digits.
std::string longUserNumber(std::string_view typed);

// The user with that number (typed short numbers are made long first).
std::optional<TelbookRecord> userByNumber(std::string_view userNumber);

// Every record of telbook.dat, read once for decisions about many user numbers; nothing
// when the file is there but cannot be read. Whoever deletes files of users who are gone
// asks here: a phone book that cannot be read is not one without users.
std::optional<std::vector<TelbookRecord>> readUsers();
// The user with that number among `users`, as userByNumber finds it in telbook.dat.
std::optional<TelbookRecord> userByNumber(const std::vector<TelbookRecord>& users,
                                          std::string_view userNumber);

// The voice-mail user one of whose telephone numbers is the number.
std::optional<TelbookRecord> userByTelephone(std::string_view number);

// Is there at least one voice-mail user?
bool existsVoiceMailUser();

// Switches the user's notifications off or on; false when there is no such user or the
// file cannot be written.
[[nodiscard]] bool setNotificationsOff(std::string_view userNumber, bool off);

// Sets the number the user is notified at (filtered); an empty number, or one longer than
// the record holds, is refused.
[[nodiscard]] bool setNotificationNumber(std::string_view userNumber, std::string_view number);

// Who left a recorded message: the user number of the file's "PCMa" header, with
// `withName` as "name (number)" when the user has a name. Empty when the file has no
// header or the caller was not identified.
std::string pcmSender(const std::string& path, bool withName);

}  // namespace names
