// The owner records a new start announcement by telephone (states 8, 5 and 13).
//
//   state  event                      what happens
//   8      EnterState                 the caller counts as the owner; "record.pcm"
//   8      PlaybackEnded              tone; state 5 records RECTEMP.PCM in the program
//                                     directory until '#'
//   13     PlaybackEnded              "uebern.pcm" and the new announcement alternate
//   13     '1'                        the new announcement replaces the start announcement
//                                     of the call profile ("+_"); "tnx.pcm", announcement
//   13     '9','9'                    RECTEMP.PCM is deleted; the old start announcement plays
#pragma once

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class AnnouncementChange {
public:
    explicit AnnouncementChange(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    // State 8.
    void request(ChannelIndex channel, const DialogueEvent& event);
    // State 13.
    void review(ChannelIndex channel, const DialogueEvent& event);

    static constexpr std::string_view kDraftName = "RECTEMP.PCM";

private:
    void keep(ChannelIndex channel);
    void discard(ChannelIndex channel);
    // The start announcement of the call profile, as a full path.
    std::string announcementPath(ChannelIndex channel);

    DialogueMechanics& dialogue_;
};

}  // namespace server
