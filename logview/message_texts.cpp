// Texts of a message file.
#include "logview/message_texts.h"

#include "names/time_texts.h"
#include "names/voice_mail_users.h"
#include "platform/clock.h"

namespace logview {

std::string recordingTimeText(std::time_t modified) {
    return names::dosFileTimeText(names::packDosFileTime(platform::fromEpochSeconds(modified)),
                                  " ");
}

std::string senderText(const std::string& path) {
    const std::string sender = names::pcmSender(path, true);
    return sender.empty() ? "?" : sender;
}

}  // namespace logview
