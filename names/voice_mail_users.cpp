// Voice-mail user lookups and the two changes callers make to their own record.
#include "voice_mail_users.h"

#include <algorithm>

#include "common/settings/settings_store.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/telbook_file.h"
#include "pcmconv/pcm_file_header.h"

namespace names {
namespace {

TelbookFile telbook() {
    // Each lookup builds a TelbookFile on the path from namesContext().
    return TelbookFile(namesContext().telbookPath());
}

bool isVoiceMailUser(const TelbookRecord& record) {
    return record.isVoiceMailUser();
}

}  // namespace

int voiceMailNumberLength() {
    const int length = settings::readIntSetting(namesContext().settings(),
                                                settings::common::kVoiceMailNumberLength);
    // A setting of 0 becomes 1, and one above kUserNumberLength becomes kUserNumberLength, so a
    // caller always types at least one digit.
    return std::clamp(length, 1, static_cast<int>(kUserNumberLength));
}

std::string longUserNumber(std::string_view typed) {
    // Non-digits and numbers longer than kUserNumberLength give an empty string, which callers
    // treat as no such user. With a length of five, "12" is padded with three zeros to "00012".
    if (!isDigits(typed) || typed.size() > kUserNumberLength) {
        return {};
    }
    return std::string(kUserNumberLength - typed.size(), '0') + std::string(typed);
}

std::optional<TelbookRecord> userByNumber(std::string_view userNumber) {
    // Reads the file's records on each call; readUsers serves callers that decide about many
    // numbers at once.
    return userByNumber(telbook().records(), userNumber);
}

std::optional<std::vector<TelbookRecord>> readUsers() {
    return telbook().readRecords();
}

std::optional<TelbookRecord> userByNumber(const std::vector<TelbookRecord>& users,
                                          std::string_view userNumber) {
    // Typed short numbers are made long first, so "12" finds the record numbered "00012"; the
    // first matching record wins.
    const std::string number = longUserNumber(userNumber);
    if (number.empty()) {
        return std::nullopt;
    }
    const TelbookFile::Match hasNumber = withUserNumber(number);
    const auto user = std::find_if(users.begin(), users.end(), hasNumber);
    if (user == users.end()) {
        return std::nullopt;
    }
    return *user;
}

std::optional<TelbookRecord> userByTelephone(std::string_view number) {
    const TelbookFile::Match hasTelephone = withTelephone(std::string(number));
    return telbook().find([&](const TelbookRecord& record) {
        // Records for which isVoiceMailUser() is false are passed over, even when the telephone
        // number matches.
        return isVoiceMailUser(record) && hasTelephone(record);
    });
}

bool existsVoiceMailUser() {
    return telbook().find(isVoiceMailUser).has_value();
}

bool setNotificationsOff(std::string_view userNumber, bool off) {
    const std::string number = longUserNumber(userNumber);
    // An invalid user number returns false before the file is touched. Otherwise the result is
    // true only when the update reports Done.
    return !number.empty() &&
           telbook().update(withUserNumber(number), [off](TelbookRecord& record) {
               record.notificationsOff = off;
           }) == TelbookChange::Done;
}

bool setNotificationNumber(std::string_view userNumber, std::string_view notificationNumber) {
    const std::string number = longUserNumber(userNumber);
    // The number is filtered before its length is checked against kNotificationNumberCapacity, so
    // the limit applies to what is stored.
    const std::string filtered = filterNumber(notificationNumber);
    return !number.empty() && !filtered.empty() && filtered.size() <= kNotificationNumberCapacity &&
           telbook().update(withUserNumber(number), [&](TelbookRecord& record) {
               record.notificationNumber = filtered;
           }) == TelbookChange::Done;
}

std::string pcmSender(const std::string& path, bool withName) {
    const std::optional<std::string> field = pcmconv::readPcmFileSender(path);
    // An unidentified caller ("?????") or a damaged field names nobody.
    if (!field || !isDigits(*field)) {
        return {};
    }
    const std::string& sender = *field;
    // With a name, the sender is looked up as a user number. A sender too long to be one, one
    // without a record, or a user without a name falls back to the bare number.
    if (withName) {
        const std::optional<TelbookRecord> user = userByNumber(sender);
        if (user && !user->name.empty()) {
            return user->name + " (" + sender + ")";
        }
    }
    return sender;
}

}  // namespace names
