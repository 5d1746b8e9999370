// Wake-up call (state 30), for an identified user: four digits "hhmm" order the call, '#'
// cancels the one ordered. The call itself is placed from the call jobs.
//
//   event                 action
//   EnterState            "wecker.pcm"; entries cleared
//   '#'                   the wake-up call is cancelled ("§_gelöscht"); back to the
//                         announcement
//   '*'                   back to the announcement
//   a digit               the prompt stops; the digit is added
//   fourth digit, valid   "§_hh:mm"; the time is spoken, then the start announcement
//   fourth digit, invalid back to the announcement with "inval.pcm"
#pragma once

#include "server/dialogue/date_output.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class WakeUpOrder {
public:
    WakeUpOrder(DialogueMechanics& dialogue, DateOutput& dateOutput)
        : dialogue_(dialogue), dateOutput_(dateOutput) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    static constexpr std::size_t kTimeDigits = 4;

private:
    void start(ChannelIndex channel);
    void key(ChannelIndex channel, char digit);
    void cancel(ChannelIndex channel);
    void order(ChannelIndex channel);

    DialogueMechanics& dialogue_;
    DateOutput& dateOutput_;
};

}  // namespace server
