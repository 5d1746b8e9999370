// The call-back call (state 38): the person called hears the job's announcement or
// "wait.pcm" and is then connected onward to the job's target (state 32, which returns
// here at step TargetUnreachable when the target cannot be reached).
//
//   step               event                   then
//   NotAnswered        Timer                   hang up
//   (connected)        -                       Announcement (the job's file) or Waiting
//   Announcement       PlaybackEnded           Waiting ("wait.pcm"), or the file again
//                                              when there is no target
//   Waiting            PlaybackEnded           connect onward: state 32, return state 38
//   TargetUnreachable  PlaybackEnded           5-second timer
//   TargetUnreachable  Digit '1'               RetryAccepted, "tnx.pcm"
//   RetryAccepted      PlaybackEnded           1-second timer
//   any                Timer                   hang up
#pragma once

#include "server/dialogue/call_transfer.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class CallBackCall {
public:
    CallBackCall(DialogueMechanics& mechanics, CallTransfer& transfer)
        : mechanics_(mechanics), transfer_(transfer) {}

    // The person called has answered.
    void connected(ChannelIndex channel);
    void handle(ChannelIndex channel, const DialogueEvent& event);

    static constexpr std::uint32_t kUnreachableWaitMs = 5000;
    static constexpr std::uint32_t kRetryAcceptedWaitMs = 1000;

private:
    bool playAnnouncement(ChannelIndex channel);
    void playWait(ChannelIndex channel);
    DialogueMechanics& mechanics_;
    CallTransfer& transfer_;
};

}  // namespace server
