#include "caller_greeting.h"

#include <algorithm>

#include "platform/file_name_part.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/double_entry.h"
#include "server/dialogue/recording_review.h"

namespace server {
namespace {

// A typed number names a file: only the digits of the telephone keypad may be in it, and
// the name must stay inside the greeting directory.
bool isGreetingNumber(std::string_view number) {
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           platform::isSafeFileNamePart(number);
}

}  // namespace

void CallerGreeting::chooseNumber(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            r.ownerAuthenticated = true;
            dialogue_.playPrompt(channel, "telnr.pcm", IfMissing::Continue, PromptKind::System);
            r.digits.clear();
            r.confirmEntry.clear();
            r.step = CallerGreetingStep::Number;
            break;
        case DialogueEventKind::Digit:
            if (isStep(r.step, CallerGreetingStep::Number)) {
                numberKey(channel, static_cast<char>(event.argument));
            } else if (event.argument == '9' && dialogue_.confirmDelete(channel)) {
                deleteExisting(channel);
            }
            break;
        case DialogueEventKind::PlaybackEnded:
            if (isStep(r.step, CallerGreetingStep::Existing)) {
                dialogue_.startTimer(channel, kDeleteOfferMs);
            }
            break;
        case DialogueEventKind::Timer:
            dialogue_.stopTimer(channel);
            dialogue_.returnToAnnouncement(channel, std::nullopt);
            break;
        default:
            break;
    }
}

void CallerGreeting::numberKey(ChannelIndex channel, char digit) {
    switch (typeTwice(dialogue_.record(channel), digit)) {
        case DoubleEntryOutcome::Typing:
            dialogue_.stopPlayback(channel);
            break;
        case DoubleEntryOutcome::AskAgain:
        case DoubleEntryOutcome::BothEmpty:
            dialogue_.playPrompt(channel, "again.pcm", IfMissing::Continue, PromptKind::System);
            break;
        case DoubleEntryOutcome::Mismatch:
            dialogue_.returnToAnnouncement(channel, "pwerr.pcm");
            break;
        case DoubleEntryOutcome::Match:
            numberTyped(channel);
            break;
    }
}

void CallerGreeting::numberTyped(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    if (!isGreetingNumber(r.digits)) {
        dialogue_.returnToAnnouncement(channel, "inval.pcm");
        return;
    }
    if (r.digits.size() > kNumberDigits) {
        r.digits.erase(0, r.digits.size() - kNumberDigits);
    }
    r.step = CallerGreetingStep::Existing;
    if (!dialogue_.playPrompt(channel, r.digits + ".pcm", IfMissing::Continue,
                              PromptKind::Greeting)) {
        dialogue_.enterState(channel, DialogueState::GreetingPrompt);
    }
}

void CallerGreeting::deleteExisting(ChannelIndex channel) {
    dialogue_.stopTimer(channel);
    const std::string path =
        dialogue_.services().mailboxes.callerGreetingPath(dialogue_.record(channel).digits);
    if (deleteGreeting(channel, path)) {
        dialogue_.enterState(channel, DialogueState::GreetingPrompt);
    } else {
        // The old greeting stays; the owner hears that it could not be replaced.
        dialogue_.returnToAnnouncement(channel, kRecordingErrorPrompt);
    }
}

void CallerGreeting::prompted(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind == DialogueEventKind::EnterState) {
        askForRecording(dialogue_, channel, kRecordPrompt);
    } else if (event.kind == DialogueEventKind::PlaybackEnded) {
        startReviewedRecording(
            dialogue_, channel, RecordingStep::Greeting, DialogueState::GreetingReview,
            dialogue_.services().mailboxes.callerGreetingPath(dialogue_.record(channel).digits));
    }
}

void CallerGreeting::review(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind == DialogueEventKind::PlaybackEnded) {
        continueReview(dialogue_, channel, PromptKind::Greeting);
        return;
    }
    if (event.kind != DialogueEventKind::Digit) {
        return;
    }
    const char digit = static_cast<char>(event.argument);
    const std::string& path = dialogue_.record(channel).recordPath;
    if (dialogue_.handlePlaybackKeys(channel, digit)) {
        return;
    }
    if (digit == '1') {
        dialogue_.addActivity(channel, "+%", recordingEntryName(path));
        dialogue_.returnToAnnouncement(channel, kThanksPrompt);
    } else if (digit == '0' || (digit == '9' && dialogue_.confirmDelete(channel))) {
        deleteGreeting(channel, path);
        dialogue_.returnToAnnouncement(channel, std::nullopt);
    }
}

bool CallerGreeting::deleteGreeting(ChannelIndex channel, const std::string& path) {
    if (!dialogue_.services().mailboxes.deleteRecording(path)) {
        return false;
    }
    dialogue_.addActivity(channel, "-%", recordingEntryName(path));
    return true;
}

}  // namespace server
