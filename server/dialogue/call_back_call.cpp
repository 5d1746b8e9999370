// State 38.
#include "call_back_call.h"

#include "platform/case_insensitive_path.h"
#include "server/dialogue/caller_dialogue.h"

namespace server {

bool CallBackCall::playAnnouncement(ChannelIndex channel) {
    const std::string& announcement = mechanics_.record(channel).notificationText;
    if (announcement.empty() || !platform::resolveExistingPath(announcement)) {
        return false;
    }
    mechanics_.record(channel).step = CallBackStep::Announcement;
    return mechanics_.playPrompt(channel, announcement, IfMissing::Continue,
                                 PromptKind::ProgramDirectory);
}

void CallBackCall::playWait(ChannelIndex channel) {
    mechanics_.record(channel).step = CallBackStep::Waiting;
    if (!mechanics_.playPrompt(channel, "wait.pcm", IfMissing::Continue, PromptKind::System)) {
        mechanics_.raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void CallBackCall::connected(ChannelIndex channel) {
    if (!playAnnouncement(channel)) {
        playWait(channel);
    }
}

void CallBackCall::handle(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& record = mechanics_.record(channel);
    switch (event.kind) {
        case DialogueEventKind::Timer:
            mechanics_.stopTimer(channel);
            mechanics_.services().line.hangUp(channel);
            break;
        case DialogueEventKind::PlaybackEnded:
            if (isStep(record.step, CallBackStep::Announcement)) {
                if (!record.targetNumber.empty()) {
                    playWait(channel);
                } else if (!playAnnouncement(channel)) {
                    mechanics_.services().line.hangUp(channel);
                }
            } else if (isStep(record.step, CallBackStep::Waiting)) {
                transfer_.connectAfterWait(channel, record.targetNumber, DialogueState::CallBack);
            } else if (isStep(record.step, CallBackStep::TargetUnreachable)) {
                mechanics_.startTimer(channel, kUnreachableWaitMs);
            } else if (isStep(record.step, CallBackStep::RetryAccepted)) {
                mechanics_.startTimer(channel, kRetryAcceptedWaitMs);
            }
            break;
        case DialogueEventKind::Digit:
            if (event.argument == '1' && isStep(record.step, CallBackStep::TargetUnreachable)) {
                record.step = CallBackStep::RetryAccepted;
                mechanics_.stopTimer(channel);
                if (!mechanics_.playPrompt(channel, "tnx.pcm", IfMissing::Continue,
                                           PromptKind::System)) {
                    mechanics_.raise(channel, DialogueEventKind::PlaybackEnded);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace server
