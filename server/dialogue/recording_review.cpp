#include "recording_review.h"

#include "names/names_facade.h"
#include "server/dialogue/caller_dialogue.h"

namespace server {

void askForRecording(DialogueMechanics& dialogue, ChannelIndex channel, std::string_view prompt) {
    if (!dialogue.playPrompt(channel, prompt, IfMissing::Continue, PromptKind::System)) {
        dialogue.raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void startReviewedRecording(DialogueMechanics& dialogue, ChannelIndex channel, RecordingStep step,
                            DialogueState review, const std::string& path) {
    ChannelRecord& r = dialogue.record(channel);
    dialogue.signalTone(channel);
    dialogue.changeState(channel, DialogueState::Recording);
    r.step = step;
    r.nextState = review;
    r.nextPrompt = std::string(kReviewPrompt);
    r.recordPath = path;
    r.recordFile =
        dialogue.services().mailboxes.createRecording(path, r.identified ? r.userNumber : "");
    r.recordStart = kRecordWaitForVoice;
    dialogue.stopTimer(channel);  // a recording by telephone has no time limit
    dialogue.stopPlayback(channel);
    if (!r.recordFile) {
        dialogue.returnToAnnouncement(channel, kRecordingErrorPrompt);
    }
}

void continueReview(DialogueMechanics& dialogue, ChannelIndex channel, PromptKind kind) {
    ChannelRecord& r = dialogue.record(channel);
    if (!isStep(r.step, ReviewStep::Recording)) {
        r.step = ReviewStep::Recording;
        if (!dialogue.playPrompt(channel, r.recordPath, IfMissing::Continue, kind)) {
            dialogue.returnToAnnouncement(channel, kRecordingErrorPrompt);
        }
        return;
    }
    r.step = ReviewStep::Prompt;
    if (!dialogue.playPrompt(channel, kReviewPrompt, IfMissing::Continue, PromptKind::System)) {
        continueReview(dialogue, channel, kind);  // without the prompt the recording repeats
    }
}

std::string recordingEntryName(std::string_view path) {
    return names_facade::fileNameBody(path);
}

}  // namespace server
