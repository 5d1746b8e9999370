// User list (state 22): the users' spoken names from the mailbox directory, each followed by
// its user number spoken code by code ("ziff_<c>.pcm"); then back to the announcement.
//
//   event                 action
//   EnterState            every name file (the profile's user list on), or only the caller's
//                         own; none: back to the announcement
//   PlaybackEnded         the next code of the name just heard, else the next name, else
//                         back to the announcement
//   '#', '*', '0'         back to the announcement
//   '9', '9'              an identified caller's own name file is deleted ("-@" entry, tone)
#pragma once

#include <string>
#include <string_view>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class UserList {
public:
    explicit UserList(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    // The codes of a name file "id<user>.pcm": the characters after "id", at most five,
    // with the leading ones dropped down to `userNumberLength`.
    static std::string userNumberCodes(std::string_view nameFile, int userNumberLength);

private:
    void start(ChannelIndex channel);
    void playName(ChannelIndex channel);
    void speakNextCode(ChannelIndex channel);
    void key(ChannelIndex channel, char digit);
    void deleteOwnName(ChannelIndex channel);

    DialogueMechanics& dialogue_;
};

}  // namespace server
