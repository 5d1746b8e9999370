// Copies of a message in other mailboxes and their notification jobs.
#include "common/messages/message_forward.h"

#include "names/call_jobs.h"
#include "names/file_helpers.h"
#include "names/mail_notification_jobs.h"
#include "names/message_jobs.h"
#include "names/voice_mail_users.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace messages {
namespace {

constexpr std::size_t kChannelCharacter = 5;  // 0-based place of the channel digit
constexpr int kHighestChannel = 8;

int channelOfName(std::string_view baseName) {
    if (baseName.size() > kChannelCharacter) {
        const int channel = baseName[kChannelCharacter] - '1';
        if (channel >= 0 && channel <= kHighestChannel) {
            return channel;
        }
    }
    return 0;
}

}  // namespace

std::optional<std::string> forwardMessage(const std::string& mailDirectory,
                                          const std::string& messagePath,
                                          std::string_view targetUser) {
    const std::optional<std::string> source = platform::resolveExistingPath(messagePath);
    if (!source) {
        return std::nullopt;
    }
    const std::optional<platform::FileStatus> status = platform::fileStatus(*source);
    const std::optional<std::string> copy = names::findNewVoiceMailFile(
        channelOfName(names::fileNameBody(*source)), mailDirectory, targetUser);
    if (!status || !copy || !names::copyFile(*copy, *source, names::CopyMode::KeepExisting)) {
        return std::nullopt;
    }
    // The copy is dated like the message it copies: its time is the recording time.
    if (platform::setModificationTime(*copy, status->modified.tv_sec)) {
        [[maybe_unused]] const bool cleared = platform::setTwoSecondField(*copy, 0);
    }
    return copy;
}

bool notifyForwardedMessage(std::string_view targetUser, const std::string& copyPath,
                            const std::string& programDirectory) {
    const std::optional<names::TelbookRecord> user = names::userByNumber(targetUser);
    if (!user || user->notificationsOff) {
        return false;
    }
    switch (user->notificationKind) {
        case names::NotificationKind::Sms:
            return names::createSmsJob(user->notificationNumber, "", user->userNumber,
                                       user->name + " (VM-Nr." + user->userNumber + ")",
                                       programDirectory, names::kAtOnce);
        case names::NotificationKind::Call:
            return names::createCallJob(user->notificationNumber, user->userNumber,
                                        programDirectory, names::kAtOnce);
        case names::NotificationKind::Mail:
            return names::createMailNotificationJob(user->userNumber, copyPath, "",
                                                    programDirectory);
        case names::NotificationKind::None:
            break;
    }
    return false;
}

}  // namespace messages
