// The texts the voice-mail windows show for a message file: its recording time and its
// sender, the same in every list.
#pragma once

#include <ctime>
#include <string>

namespace logview {

// "dd.mm.yy hh:mm" of the recording time (14 characters).
std::string recordingTimeText(std::time_t modified);

// "name (user number)" of the caller who left the message, or "?" when nobody is named.
std::string senderText(const std::string& path);

}  // namespace logview
