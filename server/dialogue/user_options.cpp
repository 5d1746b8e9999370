#include "user_options.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/logger.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/dial_rules.h"
#include "server/dialogue/double_entry.h"

namespace server {

void UserOptions::handle(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            if (!r.identified) {
                // Only a logged-in user has options; no way into this state skips the login.
                dialogue_.returnToAnnouncement(channel, std::nullopt);
                return;
            }
            playOptions(channel);
            break;
        case DialogueEventKind::PlaybackEnded:
            playbackEnded(channel);
            break;
        case DialogueEventKind::Timer:
            playOptions(channel);
            break;
        case DialogueEventKind::Digit:
            if (isStep(r.step, UserOptionsStep::NewNumber)) {
                newNumberKey(channel, static_cast<char>(event.argument));
            } else {
                option(channel, static_cast<char>(event.argument));
            }
            break;
        default:
            break;
    }
}

void UserOptions::playOptions(ChannelIndex channel) {
    dialogue_.stopTimer(channel);
    dialogue_.record(channel).step = UserOptionsStep::Options;
    dialogue_.playPrompt(channel, "usrvw.pcm", IfMissing::Continue, PromptKind::System);
}

void UserOptions::playbackEnded(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    if (isStep(r.step, UserOptionsStep::Options)) {
        r.step = UserOptionsStep::Name;
        // A user without a name recording is no missing file: only the pause follows.
        const bool played = dialogue_.services().mailboxes.hasNameRecording(r.userNumber) &&
                            dialogue_.playPrompt(channel, "id" + r.userNumber + ".pcm",
                                                 IfMissing::Continue, PromptKind::Mailbox);
        if (!played) {
            dialogue_.startTimer(channel, kPauseMs);
        }
    } else if (isStep(r.step, UserOptionsStep::Name)) {
        dialogue_.startTimer(channel, kPauseMs);
    } else if (isStep(r.step, UserOptionsStep::Reply)) {
        playOptions(channel);
    }
}

void UserOptions::option(ChannelIndex channel, char digit) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (digit) {
        case '#':
            dialogue_.stopTimer(channel);
            dialogue_.returnToAnnouncement(channel, std::nullopt);
            break;
        case '0':
            switchNotifications(channel, true);
            break;
        case '1':
            switchNotifications(channel, false);
            break;
        case '2':
            dialogue_.stopTimer(channel);
            r.returnState = DialogueState::UserOptions;
            dialogue_.changeState(channel, DialogueState::NameRecording);
            dialogue_.playPrompt(channel, "name.pcm", IfMissing::Continue, PromptKind::System);
            break;
        case '4':
            dialogue_.stopTimer(channel);
            r.step = UserOptionsStep::NewNumber;
            r.digits.clear();
            r.confirmEntry.clear();
            dialogue_.playPrompt(channel, "telnr.pcm", IfMissing::Continue, PromptKind::System);
            break;
        default:
            break;
    }
}

void UserOptions::switchNotifications(ChannelIndex channel, bool off) {
    const ChannelRecord& r = dialogue_.record(channel);
    const DialogueServices& services = dialogue_.services();
    if (off) {
        // The name file's date says since when the user is not notified; its two-second
        // field stays the user's voice code.
        services.mailboxes.renewNameRecordingTime(
            r.userNumber,
            static_cast<std::time_t>(platform::toEpochSeconds(services.clock.localTime())));
    }
    if (!services.userSettings.setNotificationsOff(r.userNumber, off)) {
        reply(channel, "error.pcm");
        return;
    }
    dialogue_.addActivity(channel, off ? "%-" : "%+", r.userNumber);
    reply(channel, "tnx.pcm");
}

void UserOptions::newNumberKey(ChannelIndex channel, char digit) {
    // The number is dialled for notifications: only the digits of the keypad go into it.
    if (!isNumberEntryKey(digit)) {
        return;
    }
    ChannelRecord& r = dialogue_.record(channel);
    switch (typeTwice(r, digit)) {
        case DoubleEntryOutcome::Typing:
            dialogue_.stopPlayback(channel);
            break;
        case DoubleEntryOutcome::AskAgain:
            dialogue_.playPrompt(channel, "again.pcm", IfMissing::Continue, PromptKind::System);
            break;
        case DoubleEntryOutcome::BothEmpty:
            dialogue_.raise(channel, DialogueEventKind::Timer);
            break;
        case DoubleEntryOutcome::Mismatch:
            reply(channel, "pwerr.pcm");
            break;
        case DoubleEntryOutcome::Match:
            storeNewNumber(channel);
            break;
    }
}

void UserOptions::storeNewNumber(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    const DialogueServices& services = dialogue_.services();
    // The server dials this number for every new message: a costly one, or one link.ini
    // forbids, would let whoever has the PIN run up the owner's bill.
    const DialDecision decision = checkNotificationNumber(
        openLinkFile(services.programDirectory), r.digits,
        settings::readSetting(services.settingsFile, settings::namesLibrary::kOutsideLinePrefix));
    if (decision.refusal) {
        dialogue_.addActivity(channel, ">!", dialRefusalEntry(decision));
        platform::log(platform::LogLevel::Warning, "options",
                      "user " + r.userNumber + ": notification number " + decision.number +
                          " refused: " + std::string(dialRefusalText(*decision.refusal)));
        reply(channel, "pwerr.pcm");
        return;
    }
    if (!services.userSettings.setNotificationNumber(r.userNumber, r.digits)) {
        reply(channel, "error.pcm");
        return;
    }
    dialogue_.addActivity(channel, "%%", r.userNumber + ":" + r.digits);
    reply(channel, "tnx.pcm");
}

void UserOptions::reply(ChannelIndex channel, std::string_view prompt) {
    ChannelRecord& r = dialogue_.record(channel);
    dialogue_.stopTimer(channel);
    r.step = UserOptionsStep::Reply;
    r.digits.clear();
    r.confirmEntry.clear();
    if (!dialogue_.playPrompt(channel, prompt, IfMissing::Continue, PromptKind::System)) {
        playOptions(channel);
    }
}

}  // namespace server
