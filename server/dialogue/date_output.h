// Date and time output (state 9): the queued speech codes, one prompt each, then the
// dialogue goes on in nextState with nextPrompt. '#' ends the output at once.
#pragma once

#include <string>
#include <string_view>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

// Plays the prompt of the next queued speech code of the channel; false when none is left.
// A code whose prompt is missing is passed over: waiting for its end would leave the caller
// in silence.
bool playNextSpeechCode(DialogueMechanics& dialogue, ChannelIndex channel);

// Where the message player's next file lies: a sender's name file (first letter 'I') in
// the mailbox directory, anything else in the folder of the messages being read (`step`).
PromptKind messagePromptKind(const DialogueStep& step, std::string_view name);

class DateOutput {
public:
    explicit DateOutput(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    // Speaks `codes` in state 9; nextState and nextPrompt say how the dialogue goes on.
    void speak(ChannelIndex channel, std::string codes);
    // Speaks a time of day in the prompt set's format; the start announcement follows.
    void speakTimeBeforeAnnouncement(ChannelIndex channel, int hour, int minute);
    void handle(ChannelIndex channel, const DialogueEvent& event);

private:
    void speakNextCode(ChannelIndex channel);
    void goOn(ChannelIndex channel);

    DialogueMechanics& dialogue_;
};

}  // namespace server
