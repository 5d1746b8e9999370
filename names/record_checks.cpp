// Input checks of telbook.dat records.
#include "record_checks.h"

#include <algorithm>

#include "names/number_filter.h"
#include "platform/text_encoding.h"

namespace names {
namespace {

CheckedText refused(std::string message) {
    return {{}, std::move(message)};
}

}  // namespace

CheckedText checkName(std::string_view name) {
    const bool hasControl = std::any_of(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.empty() || hasControl || !platform::isValidUtf8(name)) {
        return refused("Der Name ist leer oder enthält ungültige Zeichen.");
    }
    if (name.size() > kMaximumNameBytes) {
        return refused("Der Name ist zu lang (höchstens 29 Zeichen).");
    }
    return {std::string(name), {}};
}

CheckedText checkNumber(std::string_view number, std::string_view what, std::size_t capacity) {
    if (!number.empty() && !isValidNumber(number)) {
        return refused("Die " + std::string(what) + " ist keine gültige Rufnummer.");
    }
    std::string filtered = filterNumber(number);
    if (filtered.size() > capacity) {
        return refused("Die " + std::string(what) + " ist zu lang (höchstens " +
                       std::to_string(capacity) + " Zeichen).");
    }
    return {std::move(filtered), {}};
}

CheckedText checkUserNumber(std::string_view typed, int typedLength) {
    const auto length = static_cast<std::size_t>(typedLength);
    if (!isDigits(typed) || (typed.size() != length && typed.size() != kUserNumberLength)) {
        return refused("Die Benutzernummer muss aus " + std::to_string(length) +
                       " Ziffern bestehen.");
    }
    return {std::string(kUserNumberLength - typed.size(), '0') + std::string(typed), {}};
}

CheckedText checkPin(std::string_view pin) {
    if (!pin.empty() && (!isDigits(pin) || pin.size() > kPinLength)) {
        return refused("Die PIN darf nur aus höchstens 8 Ziffern bestehen.");
    }
    return {std::string(pin), {}};
}

CheckedText checkShortcut(std::string_view code) {
    if (!code.empty() && (!isDigits(code) || code.size() != kShortcutLength)) {
        return refused("Das Zeitprofil wird mit drei Ziffern angegeben.");
    }
    return {std::string(code), {}};
}

std::string missingNotificationTarget(const TelbookRecord& record, bool hasMailAddress) {
    switch (record.notificationKind) {
        case NotificationKind::None:
            return {};
        case NotificationKind::Mail:
            return hasMailAddress ? std::string()
                                  : "Für die Benachrichtigung fehlt die E-Mail-Adresse.";
        case NotificationKind::Sms:
        case NotificationKind::Call:
            return record.notificationNumber.empty() ? "Für die Benachrichtigung fehlt die Nummer."
                                                     : std::string();
    }
    return {};
}

std::string usersWithoutPinHint(const std::vector<TelbookRecord>& records) {
    std::string numbers;
    for (const TelbookRecord& record : records) {
        if (record.isVoiceMailUser() && record.pin.empty()) {
            numbers += (numbers.empty() ? "" : ", ") + record.userNumber;
        }
    }
    if (numbers.empty()) {
        return {};
    }
    return "Benutzer ohne PIN: " + numbers + ". " + std::string(kNoPinHint);
}

TelbookFile::Match conflictsWith(const TelbookRecord& record) {
    if (record.isVoiceMailUser()) {
        return withUserNumber(record.userNumber);
    }
    return [record](const TelbookRecord& other) {
        for (const std::string* number : {&record.telephone, &record.secondTelephone}) {
            if (!number->empty() &&
                (*number == other.telephone || *number == other.secondTelephone)) {
                return true;
            }
        }
        return false;
    };
}

std::string conflictMessage(const TelbookRecord& record) {
    if (record.isVoiceMailUser()) {
        return "Die Benutzernummer " + record.userNumber + " ist schon vergeben.";
    }
    return "Die Nummer steht schon im Telefonbuch.";
}

}  // namespace names
