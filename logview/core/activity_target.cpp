// The file behind an activity row.
#include "logview/core/activity_target.h"

#include "logview/core/voice_mail_ids.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace logview {
namespace {

constexpr std::string_view kUp = "../";
constexpr std::size_t kUserEventBlank = 5;  // 0-based place of the blank after the number

std::string_view afterUp(std::string_view text) {
    const std::size_t at = text.find(kUp);
    return at == std::string_view::npos ? text : text.substr(at + kUp.size());
}

bool contains(std::string_view text, std::string_view part) {
    return platform::foldCase(text).find(platform::foldCase(part)) != std::string::npos;
}

// Greetings and board messages lie in the working directory like the messages.
bool inWorkingDirectory(std::string_view relative) {
    return platform::startsWithIgnoringCase(relative, "Hallo/") ||
           platform::startsWithIgnoringCase(relative, "Bretter/") ||
           platform::startsWithIgnoringCase(relative, "Brett_in/");
}

std::string existingOr(const std::string& path) {
    return platform::resolveExistingPath(path).value_or(path);
}

ActivityTarget otherTarget(std::string_view text, const TargetContext& context) {
    const std::string relative(afterUp(text));
    if (text.ends_with(".tif")) {
        return {TargetKind::FaxDocument, existingOr(context.programDirectory + relative)};
    }
    if (text.ends_with(".bak")) {
        return {TargetKind::Message, existingOr(context.workingDirectory + relative)};
    }
    if (text.size() > kUserEventBlank && text[kUserEventBlank] == ' ') {
        return {TargetKind::Prompt,
                existingOr(context.workingDirectory + "MAIL/ID" +
                           std::string(text.substr(0, kUserEventBlank)) + ".PCM")};
    }
    const std::string& base =
        inWorkingDirectory(relative) ? context.workingDirectory : context.programDirectory;
    return {TargetKind::Prompt, existingOr(base + relative)};
}

}  // namespace

ActivityTarget classifyActivity(std::string_view displayText, const TargetContext& context) {
    const bool message = (contains(displayText, "/rec") || contains(displayText, "/Mail/")) &&
                         !contains(displayText, "Mail/id") && !displayText.ends_with(".bak");
    if (!message) {
        return otherTarget(displayText, context);
    }
    const std::string name(displayText.substr(displayText.rfind('/') + 1));
    const std::string wanted = context.workingDirectory + "mail/" + name;
    if (!platform::startsWithIgnoringCase(name, "r") &&
        !beginsWithVoiceMailId(name, context.userNumbers)) {
        return {TargetKind::NotForYou, wanted};
    }
    const std::optional<std::string> path = platform::resolveExistingPath(wanted);
    const std::optional<platform::FileStatus> status =
        path ? platform::fileStatus(*path) : std::nullopt;
    if (!status || status->kind != platform::FileKind::Regular) {
        return {TargetKind::Gone, wanted};
    }
    if (context.callStart && context.callDuration &&
        status->modified.tv_sec > *context.callStart + *context.callDuration + kLaterCallMargin) {
        return {TargetKind::Gone, *path};
    }
    return {TargetKind::Message, *path};
}

}  // namespace logview
