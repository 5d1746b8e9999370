// Walking the call log for the answering machine's messages.
#include "logview/core/answering_machine_walk.h"

#include <algorithm>

#include "logview/core/call_log_line.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace logview {
namespace {

constexpr std::size_t kFieldCommas = 6;

std::string folderOf(std::string_view kind) {
    if (kind == "#") {
        return "bretter/";
    }
    if (kind == "*") {
        return "brett_in/";
    }
    if (kind == "@") {
        return "mail/";
    }
    return {};
}

}  // namespace

WalkLine walkLine(const std::vector<std::string>& lines, std::size_t n,
                  const std::string& workingDirectory, std::string_view marker) {
    WalkLine walk;
    if (n >= lines.size()) {
        return walk;
    }
    walk.result = WalkResult::NotFound;
    const std::string& text = lines[n];
    const std::optional<CallLogLine> call = parseCallLogLine(text);
    if (!call) {
        return walk;
    }
    walk.fields = {call->date, call->time, call->duration, call->ownNumber, call->remoteNumber};
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) < kFieldCommas) {
        return walk;
    }
    for (const ActivityEntry& entry : activityEntries(call->activities)) {
        if (!(entry.type + entry.kind + entry.text).starts_with(marker)) {
            continue;
        }
        const std::string folder = folderOf(entry.kind);
        if (folder.empty()) {
            return walk;
        }
        const std::optional<std::string> path =
            platform::resolveExistingPath(workingDirectory + folder + entry.text + ".pcm");
        const std::optional<platform::FileStatus> status =
            path ? platform::fileStatus(*path) : std::nullopt;
        const std::optional<long long> start = callStart(*call);
        if (status && status->kind == platform::FileKind::Regular && start &&
            status->modified.tv_sec <= *start + kRecordingMargin) {
            walk.result = WalkResult::Found;
            walk.messagePath = *path;
        }
        return walk;
    }
    return walk;
}

WalkStep walkForward(const std::vector<std::string>& lines, long position,
                     const std::string& workingDirectory, std::string_view marker) {
    WalkStep step{position, {}};
    do {
        ++step.position;
        step.line =
            walkLine(lines, static_cast<std::size_t>(step.position), workingDirectory, marker);
    } while (step.line.result == WalkResult::NotFound);
    if (step.line.result == WalkResult::End) {
        step.position = position;  // stays on the last message shown
    }
    return step;
}

WalkStep walkBack(const std::vector<std::string>& lines, long position,
                  const std::string& workingDirectory, std::string_view marker) {
    WalkStep step{std::max(position, 0L), {}};
    do {
        step.position = std::max(step.position - 1, 0L);
        step.line =
            walkLine(lines, static_cast<std::size_t>(step.position), workingDirectory, marker);
    } while (step.line.result == WalkResult::NotFound && step.position > 0);
    return step;
}

}  // namespace logview
