// Notification and wake-up calls (state 19) and the start of every call the jobs place.
//
// The jobs dial; the dialogue takes the call over with an empty activity list and the ring
// time as its timer. Unanswered within it, the call is hung up; answered, the dialogue runs
// as for any call with the notification profile (the job is done then).
#pragma once

#include <cstdint>

#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class NotificationCall {
public:
    explicit NotificationCall(DialogueMechanics& mechanics) : mechanics_(mechanics) {}

    // A placed call enters `state` (19, or 38 at its first step).
    void begin(ChannelIndex channel, DialogueState state, std::uint32_t ringMilliseconds);
    void handle(ChannelIndex channel, const DialogueEvent& event);

private:
    DialogueMechanics& mechanics_;
};

}  // namespace server
