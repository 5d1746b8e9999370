// Whether a new call-log line is announced with the popup, and with which first line.
//
// The viewer announces only while the voice server does not run on this computer
// (desktop::popupsAllowedHere): the server announces its calls itself. Only lines appended
// while the viewer watches are announced, never a log read again from its start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logview {

inline constexpr std::string_view kNewRecordingText = "Neue Nachricht auf dem Anrufbeantworter";
inline constexpr std::string_view kNewVoiceMailText = "Neue Voice-Mail eingegangen";

// The first line of the popup for the last line read by an appending read; nothing when
// it announces nothing. `rowAdded`: the read added at least one row.
std::optional<std::string> announcementFor(std::string_view lastLine, bool rowAdded,
                                           const std::vector<std::string>& userNumbers);

}  // namespace logview
