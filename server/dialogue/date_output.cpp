#include "date_output.h"

#include "server/dialogue/speech_codes.h"

namespace server {
namespace {

bool isNameFile(std::string_view name) {
    return !name.empty() && (name.front() == 'I' || name.front() == 'i');
}

}  // namespace

PromptKind messagePromptKind(const DialogueStep& step, std::string_view name) {
    if (isStep(step, MessageSource::Board) && !isNameFile(name)) {
        return PromptKind::Board;
    }
    if (isStep(step, MessageSource::BoardInbox) && !isNameFile(name)) {
        return PromptKind::BoardInbox;
    }
    return PromptKind::Mailbox;
}

void DateOutput::speak(ChannelIndex channel, std::string codes) {
    dialogue_.record(channel).speechCodes = std::move(codes);
    dialogue_.enterState(channel, DialogueState::DateOutput);
}

void DateOutput::speakTimeBeforeAnnouncement(ChannelIndex channel, int hour, int minute) {
    ChannelRecord& r = dialogue_.record(channel);
    r.nextState = DialogueState::Announcement;
    r.nextPrompt = r.callProfile.startPrompt;
    speak(channel, timeCodes(hour, minute, timeFormatOf(r.callProfile.promptSetSuffix)));
}

void DateOutput::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
        case DialogueEventKind::PlaybackEnded:
            speakNextCode(channel);
            break;
        case DialogueEventKind::Digit:
            if (event.argument == '#') {
                ChannelRecord& r = dialogue_.record(channel);
                r.speechCodes.clear();
                dialogue_.changeState(channel, r.nextState);
                dialogue_.raise(channel, DialogueEventKind::Timer);
            }
            break;
        default:
            break;
    }
}

bool playNextSpeechCode(DialogueMechanics& dialogue, ChannelIndex channel) {
    ChannelRecord& r = dialogue.record(channel);
    while (!r.speechCodes.empty()) {
        const char code = r.speechCodes.front();
        r.speechCodes.erase(0, 1);
        if (dialogue.playPrompt(channel, speechCodePrompt(code), IfMissing::Continue,
                                PromptKind::System)) {
            return true;
        }
    }
    return false;
}

void DateOutput::speakNextCode(ChannelIndex channel) {
    if (!playNextSpeechCode(dialogue_, channel)) {
        goOn(channel);
    }
}

void DateOutput::goOn(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    dialogue_.changeState(channel, r.nextState);
    PromptKind kind = messagePromptKind(r.step, r.nextPrompt);
    if (r.nextState == DialogueState::Announcement) {
        // What plays next is the start announcement; its end leads on as after any start
        // announcement, so the caller is never left without a next step. It is a file of
        // the program directory and is entered as one, not as a message.
        r.step = AnnouncementStep::StartAnnouncement;
        kind = PromptKind::ProgramDirectory;
    }
    if (!dialogue_.playPrompt(channel, r.nextPrompt, IfMissing::Continue, kind)) {
        dialogue_.raise(channel, DialogueEventKind::Timer);
    }
}

}  // namespace server
