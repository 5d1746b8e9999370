// State 19 and the start of placed calls.
#include "notification_call.h"

#include "server/dialogue/caller_dialogue.h"

namespace server {

void NotificationCall::begin(ChannelIndex channel, DialogueState state,
                             std::uint32_t ringMilliseconds) {
    ChannelRecord& record = mechanics_.record(channel);
    record.activityList.clear();
    mechanics_.changeState(channel, state);
    record.step =
        state == DialogueState::CallBack ? DialogueStep{CallBackStep::NotAnswered} : DialogueStep{};
    mechanics_.startTimer(channel, ringMilliseconds);
}

void NotificationCall::handle(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind == DialogueEventKind::Timer) {
        mechanics_.stopTimer(channel);  // abandoned by the server: logged without a reason
        mechanics_.services().line.hangUp(channel);
    }
}

}  // namespace server
