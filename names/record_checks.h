// The checks a telbook.dat record passes before the administration writes it, shared by the
// command-line administration tvnames and the desktop dialog, so both accept and refuse the
// same input with the same German messages.
//
// Each check takes what the user typed and gives either the value to store or the message
// that says what is wrong; none of them reads or writes a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "names/telbook_file.h"
#include "names/telbook_record.h"

namespace names {

struct CheckedText {
    std::string value;  // what is stored when the input is accepted
    std::string error;  // the German message; empty when the input is accepted

    bool accepted() const { return error.empty(); }
};

// A name of 1 to 29 bytes of valid UTF-8 without control characters.
CheckedText checkName(std::string_view name);

// An optional telephone number (empty is accepted) that fits `capacity` characters once
// filtered; `what` names the field in the message, as "Telefonnummer".
CheckedText checkNumber(std::string_view number, std::string_view what, std::size_t capacity);

// A user number of `typedLength` digits (the digits a caller types) or of the full five;
// the value is the five-digit number.
CheckedText checkUserNumber(std::string_view typed, int typedLength);

// A PIN of up to eight digits, or none.
CheckedText checkPin(std::string_view pin);

// A personal time profile shortcut of three digits, or none.
CheckedText checkShortcut(std::string_view code);

// The message when the record asks for notifications but has nothing to send them to (for
// e-mail: `hasMailAddress` false); empty when it has.
std::string missingNotificationTarget(const TelbookRecord& record, bool hasMailAddress);

// What a voice-mail user without PIN means: the server counts such a user as unknown (key
// '1' leads to "nouser.pcm"), so tvnames and the administration dialogs say it wherever such
// a user is made or listed.
inline constexpr std::string_view kNoPinHint =
    "Ohne PIN gilt ein Benutzer am Telefon als unbekannt: Anrufer können ihm über seine "
    "Benutzernummer keine Nachricht hinterlassen, er kann seine Nachrichten nicht abfragen, "
    "und seine Namensansage wird beim täglichen Aufräumen gelöscht.";

// "Benutzer ohne PIN: 00042, 00043. " and kNoPinHint for the voice-mail users among the
// records that have no PIN; empty when there is none.
std::string usersWithoutPinHint(const std::vector<TelbookRecord>& records);

// The records a new or changed one must not live beside: for a voice-mail user the one
// with the same user number, for a phone-book entry one that has one of its telephone
// numbers.
TelbookFile::Match conflictsWith(const TelbookRecord& record);

// The message for such a conflict.
std::string conflictMessage(const TelbookRecord& record);

}  // namespace names
