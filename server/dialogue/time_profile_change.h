// Time profile change (state 28), for the owner: the caller types the three-digit shortcut
// code of a time profile, and the number assignment switches to it — "MSNAllProf" when one
// time profile serves every own number ("Modus" '0'), otherwise "MSN<n>Prof" of each own
// number n (1 … 3) that is the number this call came in on.
//
//   event                 action
//   EnterState            the caller counts as the owner; "prof.pcm"
//   '#'                   back to the announcement
//   a key                 the prompt stops; the key is added
//   third key, known      assignment written, "&_" + name, tone, back to the announcement
//   third key, unknown    back to the announcement with "inval.pcm"
#pragma once

#include <string>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class TimeProfileChange {
public:
    explicit TimeProfileChange(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    static constexpr std::size_t kShortcutDigits = 3;

private:
    void start(ChannelIndex channel);
    void key(ChannelIndex channel, char digit);
    // Writes the time profile into the number assignment; false when no key took it.
    bool assign(ChannelIndex channel, const std::string& timeProfile);

    DialogueMechanics& dialogue_;
};

}  // namespace server
