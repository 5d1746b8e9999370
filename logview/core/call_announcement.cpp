// The announcement rule of the viewer.
#include "logview/core/call_announcement.h"

#include "logview/core/call_log_line.h"

namespace logview {

std::optional<std::string> announcementFor(std::string_view lastLine, bool rowAdded,
                                           const std::vector<std::string>& userNumbers) {
    if (rowAdded && hasRecording(lastLine)) {
        return std::string(kNewRecordingText);
    }
    if (hasMessageForUsers(lastLine, userNumbers)) {
        return std::string(kNewVoiceMailText);
    }
    return std::nullopt;
}

}  // namespace logview
