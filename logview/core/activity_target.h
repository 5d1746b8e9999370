// What the buttons under the activity list act on: the file an entry names, and whether it
// is the call's message, gone, a fax document, a prompt or somebody else's message.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logview {

enum class TargetKind {
    Gone,         // the message is missing, or a later call's file took its name
    Message,      // the call's message: play, export, rename, forward, delete
    FaxDocument,  // a fax document, shown with the desktop's viewer
    Prompt,       // a prompt, greeting or name recording: play only
    NotForYou,    // a message for a user this workstation does not show
};

struct ActivityTarget {
    TargetKind kind = TargetKind::Gone;
    std::string path;  // the file (as found, without regard to case, when it exists)
};

struct TargetContext {
    std::string programDirectory;          // ends in '/'
    std::string workingDirectory;          // ends in '/'
    std::vector<std::string> userNumbers;  // this workstation's, five characters each
    // The call's start and duration; nothing when the line does not say.
    std::optional<long long> callStart;  // seconds since the epoch
    std::optional<long> callDuration;    // seconds
};

// A message file younger than the call's end by more than this belongs to a later call.
inline constexpr long kLaterCallMargin = 300;  // in seconds

// The target of the activity row with `displayText` (see activity_display.h).
ActivityTarget classifyActivity(std::string_view displayText, const TargetContext& context);

}  // namespace logview
