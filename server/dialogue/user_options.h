// User options (state 39), for an identified user: notifications off ('0') or on ('1'),
// the name recorded anew ('2'), a new notification number typed twice ('4'), '#' back.
// The options prompt repeats with the user's name after it until the caller chooses.
//
//   step        event                     action
//   Options     PlaybackEnded             the user's name file, else a 1-second pause
//   Name        PlaybackEnded             a 1-second pause
//   Reply       PlaybackEnded             the options again
//   any         Timer                     the options again
//   not NewNumber  '0' / '1'              switched: "tnx.pcm", "%-" / "%+" + user;
//                                         otherwise "error.pcm"
//   not NewNumber  '2'                    name recording, back here afterwards
//   not NewNumber  '4'                    "telnr.pcm"; NewNumber
//   NewNumber   digits, '#' / '*'         typed twice: "again.pcm"; nothing typed: the
//                                         options; mismatch: "pwerr.pcm"; match: stored,
//                                         "tnx.pcm" and "%%" + user:number, or "error.pcm"
#pragma once

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class UserOptions {
public:
    explicit UserOptions(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    static constexpr std::uint32_t kPauseMs = 1000;

private:
    void playOptions(ChannelIndex channel);
    void playbackEnded(ChannelIndex channel);
    void option(ChannelIndex channel, char digit);
    void switchNotifications(ChannelIndex channel, bool off);
    void newNumberKey(ChannelIndex channel, char digit);
    void storeNewNumber(ChannelIndex channel);
    void reply(ChannelIndex channel, std::string_view prompt);

    DialogueMechanics& dialogue_;
};

}  // namespace server
