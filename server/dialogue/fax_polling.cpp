#include "fax_polling.h"

#include "common/settings/settings_vocabulary.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/double_entry.h"

namespace server {

bool FaxPolling::isBarred(const platform::ProfileFile& settings, std::string_view number) {
    for (std::size_t length = number.size(); length > 0; --length) {
        const std::optional<std::string> value =
            settings.lookup(settings::kFaxBlockSection, number.substr(0, length));
        if (value && !value->empty()) {
            return true;
        }
    }
    return false;
}

void FaxPolling::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            start(channel);
            break;
        case DialogueEventKind::Digit:
            key(channel, static_cast<char>(event.argument));
            break;
        case DialogueEventKind::Timer:
            dialogue_.stopTimer(channel);
            dialogue_.returnToAnnouncement(channel, std::nullopt);
            break;
        default:
            break;
    }
}

void FaxPolling::start(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.step = {};
    r.digits.clear();
    r.confirmEntry.clear();
    dialogue_.playPrompt(channel, "faxnr.pcm", IfMissing::Continue, PromptKind::System);
}

void FaxPolling::key(ChannelIndex channel, char digit) {
    // The number is dialled by the fax job: only the digits of the keypad go into it.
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
            dialogue_.stopTimer(channel);
            dialogue_.changeState(channel, DialogueState::Menu);
            dropRequest(channel);
            dialogue_.raise(channel, DialogueEventKind::Timer);
            break;
        case DoubleEntryOutcome::Mismatch:
            r.faxDocuments.clear();
            dialogue_.returnToAnnouncement(channel, "pwerr.pcm");
            break;
        case DoubleEntryOutcome::Match:
            numberConfirmed(channel);
            break;
    }
}

void FaxPolling::numberConfirmed(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.faxNumber = r.digits;
    dialogue_.changeState(channel, DialogueState::Menu);
    if (r.faxNumber.size() > kFaxNumberLimit ||
        isBarred(dialogue_.services().settingsFile, r.faxNumber)) {
        dropRequest(channel);
        dialogue_.playPrompt(channel, "inval.pcm", IfMissing::Continue, PromptKind::System);
        return;
    }
    dialogue_.playPrompt(channel, "faxok.pcm", IfMissing::Continue, PromptKind::System);
    dialogue_.addActivity(channel, "*_", r.faxDocuments);
}

void FaxPolling::dropRequest(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.faxNumber.clear();
    r.faxDocuments.clear();
}

}  // namespace server
