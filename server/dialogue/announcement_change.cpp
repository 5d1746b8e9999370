#include "announcement_change.h"

#include "platform/case_insensitive_path.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/recording_review.h"

namespace server {
namespace {

// The start announcement is entered as its own played entry names it: relative to the
// program directory, without extension.
std::string announcementEntryName(const std::string& path, const std::string& program) {
    if (!path.starts_with(program)) {
        return recordingEntryName(path);
    }
    const std::string relative = path.substr(program.size());
    const std::size_t dot = relative.rfind('.');
    const std::size_t slash = relative.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? relative.substr(0, dot) : relative;
}

}  // namespace

void AnnouncementChange::request(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            dialogue_.record(channel).ownerAuthenticated = true;
            askForRecording(dialogue_, channel, kRecordPrompt);
            break;
        case DialogueEventKind::PlaybackEnded:
            startReviewedRecording(dialogue_, channel, RecordingStep::StartAnnouncement,
                                   DialogueState::AnnouncementReview,
                                   platform::pathForCreation(dialogue_.services().programDirectory +
                                                             std::string(kDraftName)));
            break;
        default:
            break;
    }
}

void AnnouncementChange::review(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind == DialogueEventKind::PlaybackEnded) {
        continueReview(dialogue_, channel, PromptKind::ProgramDirectory);
        return;
    }
    if (event.kind != DialogueEventKind::Digit) {
        return;
    }
    const char digit = static_cast<char>(event.argument);
    if (dialogue_.handlePlaybackKeys(channel, digit)) {
        return;
    }
    if (digit == '1') {
        keep(channel);
    } else if (digit == '9' && dialogue_.confirmDelete(channel)) {
        discard(channel);
    }
}

void AnnouncementChange::keep(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    const std::string announcement = announcementPath(channel);
    if (!dialogue_.services().mailboxes.replaceStartAnnouncement(r.recordPath, announcement)) {
        // The old announcement stays in place; the owner hears that the change failed.
        dialogue_.returnToAnnouncement(channel, kRecordingErrorPrompt);
        return;
    }
    dialogue_.addActivity(
        channel, "+_", announcementEntryName(announcement, dialogue_.services().programDirectory));
    dialogue_.returnToAnnouncement(channel, kThanksPrompt);
}

void AnnouncementChange::discard(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    [[maybe_unused]] const bool deleted =
        dialogue_.services().mailboxes.deleteRecording(r.recordPath);
    dialogue_.changeState(channel, DialogueState::Announcement);
    r.step = AnnouncementStep::StartAnnouncement;
    dialogue_.playPrompt(channel, announcementPath(channel), IfMissing::HangUp,
                         PromptKind::ProgramDirectory);
}

std::string AnnouncementChange::announcementPath(ChannelIndex channel) {
    const std::string& announcement = dialogue_.record(channel).callProfile.startPrompt;
    return announcement.starts_with('/') ? announcement
                                         : dialogue_.services().programDirectory + announcement;
}

}  // namespace server
