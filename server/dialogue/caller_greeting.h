// The owner records the greeting that callers with a particular number hear before the
// start announcement (states 23, 24, 5 and 25).
//
//   state  event                      what happens
//   23     EnterState                 the caller counts as the owner; "telnr.pcm"
//   23     keys (step Number)         the number, typed twice and ended by '#' or '*';
//                                     differing entries → announcement with "pwerr.pcm";
//                                     anything but digits → announcement with "inval.pcm"
//   23     the number agrees          its last 8 digits name the greeting; an existing one
//                                     plays (step Existing), otherwise on to 24
//   23     PlaybackEnded (Existing)   5000 ms for '9','9', then back to the announcement
//   23     '9','9' (Existing)         the greeting is deleted ("-%"); on to 24
//   24     EnterState                 "record.pcm"
//   24     PlaybackEnded              tone; state 5 records Hallo/<number>.PCM until '#'
//   25     PlaybackEnded              "uebern.pcm" and the new greeting alternate
//   25     '1'                        kept ("+%"); announcement with "tnx.pcm"
//   25     '0', '9','9'               deleted ("-%"); announcement
#pragma once

#include <string_view>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class CallerGreeting {
public:
    explicit CallerGreeting(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    // State 23.
    void chooseNumber(ChannelIndex channel, const DialogueEvent& event);
    // State 24.
    void prompted(ChannelIndex channel, const DialogueEvent& event);
    // State 25.
    void review(ChannelIndex channel, const DialogueEvent& event);

    // The greeting is named by the last digits of the number.
    static constexpr std::size_t kNumberDigits = 8;
    static constexpr std::uint32_t kDeleteOfferMs = 5000;

private:
    void numberKey(ChannelIndex channel, char digit);
    void numberTyped(ChannelIndex channel);
    void deleteExisting(ChannelIndex channel);
    // Deletes the greeting at `path`; true, with the entry "-%", when it is gone.
    bool deleteGreeting(ChannelIndex channel, const std::string& path);

    DialogueMechanics& dialogue_;
};

}  // namespace server
