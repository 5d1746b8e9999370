// Voice-mail user lookups and the two changes callers make to their own record.
#include "voice_mail_users.h"

#include <unistd.h>

#include <algorithm>

#include "common/settings/settings_store.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/telbook_file.h"
#include "platform/text_file.h"

namespace names {
namespace {

constexpr std::string_view kPcmMagic = "PCMa";

TelbookFile telbook() {
    return TelbookFile(namesContext().telbookPath());
}

bool isVoiceMailUser(const TelbookRecord& record) {
    return record.isVoiceMailUser();
}

// The first bytes of a file, without reading a whole recording.
std::string fileHeader(const std::string& path, std::size_t size) {
    const int descriptor = platform::openForReading(path);
    if (descriptor < 0) {
        return {};
    }
    std::string header(size, '\0');
    const ssize_t count = pread(descriptor, header.data(), size, 0);
    close(descriptor);
    header.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return header;
}

}  // namespace

int voiceMailNumberLength() {
    const int length = settings::readIntSetting(namesContext().settings(),
                                                settings::common::kVoiceMailNumberLength);
    return std::clamp(length, 1, static_cast<int>(kUserNumberLength));
}

std::string longUserNumber(std::string_view typed) {
    if (!isDigits(typed) || typed.size() > kUserNumberLength) {
        return {};
    }
    return std::string(kUserNumberLength - typed.size(), '0') + std::string(typed);
}

std::optional<TelbookRecord> userByNumber(std::string_view userNumber) {
    const std::string number = longUserNumber(userNumber);
    if (number.empty()) {
        return std::nullopt;
    }
    return telbook().find(withUserNumber(number));
}

std::optional<TelbookRecord> userByTelephone(std::string_view number) {
    const TelbookFile::Match hasTelephone = withTelephone(std::string(number));
    return telbook().find([&](const TelbookRecord& record) {
        return isVoiceMailUser(record) && hasTelephone(record);
    });
}

bool existsVoiceMailUser() {
    return telbook().find(isVoiceMailUser).has_value();
}

bool setNotificationsOff(std::string_view userNumber, bool off) {
    const std::string number = longUserNumber(userNumber);
    return !number.empty() &&
           telbook().update(withUserNumber(number), [off](TelbookRecord& record) {
               record.notificationsOff = off;
           }) == TelbookChange::Done;
}

bool setNotificationNumber(std::string_view userNumber, std::string_view notificationNumber) {
    const std::string number = longUserNumber(userNumber);
    const std::string filtered = filterNumber(notificationNumber);
    return !number.empty() && !filtered.empty() && filtered.size() <= kNotificationNumberCapacity &&
           telbook().update(withUserNumber(number), [&](TelbookRecord& record) {
               record.notificationNumber = filtered;
           }) == TelbookChange::Done;
}

std::string pcmSender(const std::string& path, bool withName) {
    const std::string header = fileHeader(path, kPcmMagic.size() + kUserNumberLength);
    if (header.size() < kPcmMagic.size() + kUserNumberLength || !header.starts_with(kPcmMagic)) {
        return {};
    }
    const std::string sender = header.substr(kPcmMagic.size());
    if (!isDigits(sender)) {
        return {};
    }
    if (withName) {
        const std::optional<TelbookRecord> user = userByNumber(sender);
        if (user && !user->name.empty()) {
            return user->name + " (" + sender + ")";
        }
    }
    return sender;
}

}  // namespace names
