#include "name_recording.h"

#include "platform/file_name_part.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/recording_review.h"

namespace server {

void NameRecording::prompted(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind != DialogueEventKind::PlaybackEnded) {
        return;
    }
    const std::string& user = dialogue_.record(channel).userNumber;
    if (!platform::isSafeFileNamePart(user)) {
        dialogue_.returnToAnnouncement(channel, kRecordingErrorPrompt);
        return;
    }
    startReviewedRecording(dialogue_, channel, RecordingStep::Name, DialogueState::NameReview,
                           dialogue_.services().mailboxes.nameRecordingPath(user));
}

void NameRecording::review(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (event.kind) {
        case DialogueEventKind::PlaybackEnded:
            if (isStep(r.step, ReviewStep::Thanks)) {
                goOn(channel);
            } else {
                continueReview(dialogue_, channel, PromptKind::Mailbox);
            }
            break;
        case DialogueEventKind::Digit:
            if (!dialogue_.handlePlaybackKeys(channel, static_cast<char>(event.argument)) &&
                !isStep(r.step, ReviewStep::Thanks)) {
                reviewKey(channel, static_cast<char>(event.argument));
            }
            break;
        default:
            break;
    }
}

void NameRecording::reviewKey(ChannelIndex channel, char digit) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (digit) {
        case '1':
            dialogue_.addActivity(channel, "+@", recordingEntryName(r.recordPath));
            r.step = ReviewStep::Thanks;
            if (!dialogue_.playPrompt(channel, kThanksPrompt, IfMissing::Continue,
                                      PromptKind::System)) {
                goOn(channel);
            }
            break;
        case '9':
            if (dialogue_.confirmDelete(channel)) {
                deleteName(channel);
                goOn(channel);
            }
            break;
        case '0':
            deleteName(channel);
            r.step = MessageSource::OwnMailbox;
            dialogue_.returnToCaller(channel, std::nullopt);
            break;
        default:
            break;
    }
}

void NameRecording::deleteName(ChannelIndex channel) {
    const std::string& path = dialogue_.record(channel).recordPath;
    if (dialogue_.services().mailboxes.deleteRecording(path)) {
        dialogue_.addActivity(channel, "-@", recordingEntryName(path));
    }
}

void NameRecording::goOn(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.step = MessageSource::OwnMailbox;
    dialogue_.enterState(channel, r.returnState == DialogueState::Announcement
                                      ? DialogueState::VoiceMail
                                      : r.returnState);
}

}  // namespace server
