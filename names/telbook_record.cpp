// Encoding and decoding of the 128-byte telbook.dat record.
#include "telbook_record.h"

#include <algorithm>

#include "names/number_filter.h"
#include "platform/text_encoding.h"

namespace names {
namespace {

struct Field {
    std::size_t offset;
    std::size_t size;
};

constexpr Field kName{0, 30};
constexpr Field kTelephone{30, kTelephoneCapacity};
constexpr Field kUserNumber{63, 5};
constexpr Field kPin{68, 8};
constexpr Field kNotificationNumber{76, kNotificationNumberCapacity};
constexpr std::size_t kNotificationKindOffset = 100;
constexpr std::size_t kNotificationsOffOffset = 101;
constexpr Field kShortcut{102, 3};
constexpr Field kSecondTelephone{105, kSecondTelephoneCapacity};

void put(std::string& record, Field field, std::string_view value) {
    record.replace(field.offset, std::min(value.size(), field.size), value.substr(0, field.size));
}

std::string_view rawField(std::string_view record, Field field) {
    std::string_view raw = record.substr(field.offset, field.size);
    return raw.substr(0, raw.find('\0'));
}

std::string decodedText(std::string_view raw) {
    std::string text = platform::decodeText(raw);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return text;
}

// The field when it holds only digits, at least `minimumLength` of them; else empty.
std::string digitField(std::string_view raw, std::size_t minimumLength) {
    if (raw.size() < minimumLength || !isDigits(raw)) {
        return {};
    }
    return std::string(raw);
}

NotificationKind kindFromByte(char byte) {
    switch (byte) {
        case 1:
        case '1':
            return NotificationKind::Sms;
        case 2:
        case '2':
            return NotificationKind::Call;
        case 3:
        case '3':
            return NotificationKind::Mail;
        default:
            return NotificationKind::None;
    }
}

}  // namespace

std::string encodeTelbookRecord(const TelbookRecord& record) {
    std::string bytes(kTelbookRecordSize, '\0');
    // A multi-byte character must not be cut in half by the byte limit.
    std::string_view name = platform::firstCharacters(record.name, kMaximumNameBytes);
    while (name.size() > kMaximumNameBytes) {
        name = platform::firstCharacters(name, platform::characterCount(name) - 1);
    }
    put(bytes, kName, name);
    put(bytes, kTelephone, filterNumber(record.telephone));
    put(bytes, kUserNumber, record.userNumber);
    put(bytes, kPin, record.pin);
    put(bytes, kNotificationNumber, filterNumber(record.notificationNumber));
    bytes[kNotificationKindOffset] = static_cast<char>(record.notificationKind);
    bytes[kNotificationsOffOffset] = record.notificationsOff ? 1 : 0;
    put(bytes, kShortcut, record.timeProfileShortcut);
    put(bytes, kSecondTelephone, filterNumber(record.secondTelephone));
    return bytes;
}

TelbookRecord decodeTelbookRecord(std::string_view bytes) {
    std::string full(bytes.substr(0, kTelbookRecordSize));
    full.resize(kTelbookRecordSize, '\0');
    const std::string_view record = full;

    TelbookRecord result;
    result.name = decodedText(rawField(record, kName));
    result.telephone = filterNumber(rawField(record, kTelephone));
    result.userNumber = digitField(rawField(record, kUserNumber), kUserNumberLength);
    result.pin = digitField(rawField(record, kPin), 1);
    result.notificationNumber = filterNumber(rawField(record, kNotificationNumber));
    result.notificationKind = kindFromByte(record[kNotificationKindOffset]);
    const char offByte = record[kNotificationsOffOffset];
    result.notificationsOff = offByte == 1 || offByte == '1';
    result.timeProfileShortcut = digitField(rawField(record, kShortcut), kShortcutLength);
    result.secondTelephone = filterNumber(rawField(record, kSecondTelephone));
    return result;
}

}  // namespace names
