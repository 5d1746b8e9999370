// A user records the spoken name (states 20, 5 and 21). The mailbox login and key '2' lead
// here with "name.pcm" when the user has no name yet; returnState says where the user goes
// afterwards (the announcement, 2, means the user's mailbox, 7).
//
//   state  event                      what happens
//   20     PlaybackEnded ("name.pcm") tone; state 5 records mail/id<user>.pcm until '#'
//                                     (a name stays whatever its length)
//   21     PlaybackEnded              "uebern.pcm" and the name alternate; after "tnx.pcm"
//                                     the user goes on to returnState
//   21     '1'                        the name is kept ("+@"), "tnx.pcm"
//   21     '9','9'                    the name is deleted ("-@"); on to returnState
//   21     '0'                        the name is deleted ("-@"); back to returnState
#pragma once

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class NameRecording {
public:
    explicit NameRecording(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    // State 20.
    void prompted(ChannelIndex channel, const DialogueEvent& event);
    // State 21.
    void review(ChannelIndex channel, const DialogueEvent& event);

private:
    void reviewKey(ChannelIndex channel, char digit);
    void deleteName(ChannelIndex channel);
    // On into the state the user came for: the mailbox when that was the announcement.
    void goOn(ChannelIndex channel);

    DialogueMechanics& dialogue_;
};

}  // namespace server
