#include "wake_up_order.h"

#include <cctype>
#include <cstdio>

#include "server/dialogue/caller_dialogue.h"

namespace server {

void WakeUpOrder::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            start(channel);
            break;
        case DialogueEventKind::Digit:
            key(channel, static_cast<char>(event.argument));
            break;
        default:
            break;
    }
}

void WakeUpOrder::start(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    if (!r.identified) {
        // Only a logged-in user has a wake-up call; no way into this state skips the login.
        dialogue_.returnToAnnouncement(channel, std::nullopt);
        return;
    }
    r.step = {};
    r.digits.clear();
    r.confirmEntry.clear();
    dialogue_.playPrompt(channel, "wecker.pcm", IfMissing::Continue, PromptKind::System);
}

void WakeUpOrder::key(ChannelIndex channel, char digit) {
    ChannelRecord& r = dialogue_.record(channel);
    if (digit == '#') {
        cancel(channel);
        return;
    }
    if (digit == '*') {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
        return;
    }
    if (std::isdigit(static_cast<unsigned char>(digit)) == 0) {
        return;  // the keys A to D name no time
    }
    dialogue_.stopPlayback(channel);
    r.digits += digit;
    if (r.digits.size() == kTimeDigits) {
        order(channel);
    }
}

void WakeUpOrder::cancel(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    // A wake-up call that was not there, or could not be cancelled, is not entered as
    // cancelled.
    if (dialogue_.services().userSettings.cancelWakeUpCall(r.userNumber)) {
        dialogue_.addActivity(channel, "§_", "gelöscht");
    }
    dialogue_.returnToAnnouncement(channel, std::nullopt);
}

void WakeUpOrder::order(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const std::optional<WakeUpClock> time =
        dialogue_.services().userSettings.orderWakeUpCall(r.userNumber, r.digits);
    r.digits.clear();
    if (!time) {
        dialogue_.returnToAnnouncement(channel, "inval.pcm");
        return;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time->hour % 100, time->minute % 100);
    dialogue_.addActivity(channel, "§_", text);
    dateOutput_.speakTimeBeforeAnnouncement(channel, time->hour, time->minute);
}

}  // namespace server
