// One record of telbook.dat, the phone book and voice-mail user file, and its byte layout.
//
// telbook.dat lies in the working directory and is a sequence of fixed 128-byte records.
// Every program that shares the file relies on the name and the user number lying where
// they do; the other fields are the names library's own:
//
//   bytes     size  field
//   0 – 29     30   name, UTF-8 (older files: Windows-1252), NUL-padded, at most 29 bytes used
//   30 – 62    33   first telephone number, number characters only, NUL-padded
//   63 – 67     5   voice-mail user number, five digits; all NUL for a phone-book-only entry
//   68 – 75     8   PIN, digits, NUL-padded (8 digits fill the field without a NUL)
//   76 – 99    24   notification number, number characters only, NUL-padded
//   100         1   notification kind: 1 SMS, 2 call, 3 e-mail, anything else none
//   101         1   do-not-notify flag: 1 notifications switched off, anything else on
//   102 – 104   3   personal time profile shortcut, three digits, or all NUL for none
//   105 – 127  23   second telephone number, number characters only, NUL-padded
//
// A field that does not fit is cut; a field is never allowed to run into its neighbour.
// Decoding accepts any bytes: text is read up to the first NUL, control characters become
// '?', number fields keep only number characters, and a user number, PIN or shortcut that
// is not all digits counts as missing, so a damaged record reads as a harmless entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace names {

inline constexpr std::size_t kTelbookRecordSize = 128;
inline constexpr std::size_t kUserNumberLength = 5;
inline constexpr std::size_t kPinLength = 8;
inline constexpr std::size_t kShortcutLength = 3;
inline constexpr std::size_t kMaximumNameBytes = 29;
// Characters the number fields hold; a longer number would be cut.
inline constexpr std::size_t kTelephoneCapacity = 33;
inline constexpr std::size_t kNotificationNumberCapacity = 24;
inline constexpr std::size_t kSecondTelephoneCapacity = 23;

// An e-mail user's address does not fit the number field: it lies in mailadr.ini (see
// mail_addresses.h).
enum class NotificationKind { None = 0, Sms = 1, Call = 2, Mail = 3 };

struct TelbookRecord {
    std::string name;
    std::string telephone;
    std::string secondTelephone;
    std::string userNumber;  // five digits, or empty for an entry that is no voice-mail user
    std::string pin;         // up to eight digits
    std::string notificationNumber;
    NotificationKind notificationKind = NotificationKind::None;
    bool notificationsOff = false;
    std::string timeProfileShortcut;  // three digits or empty

    bool isVoiceMailUser() const { return !userNumber.empty(); }
    bool operator==(const TelbookRecord&) const = default;
};

// The 128 bytes of a record.
std::string encodeTelbookRecord(const TelbookRecord& record);

// A record from up to 128 bytes; missing bytes count as NUL.
TelbookRecord decodeTelbookRecord(std::string_view bytes);

}  // namespace names
