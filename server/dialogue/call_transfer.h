// CallTransfer: state 32, connecting the caller onward by a supplementary service.
//
//   entry        connectOnward or EnterState: "wait.pcm" (DialTarget), or "telnr.pcm"
//                (CompleteNumber) while a '*' in the target waits for the caller's digits;
//                connectAfterWait: at once to phase 0 (the call-back has played "wait.pcm")
//   phase 0      "wait.pcm" ended: park (6) with SUSPEND to a short target, else hold (1)
//   phase 1      the caller's voice is cleared (held): dial the target (2), ring timer
//   phase 2      the target answers: connected (3); no answer in time: hang up, and the
//                failed consultation call takes the caller back (5)
//   phase 3      the target hears INFO.PCM if there is one, then by the technique: 3PTY,
//                ECT (after the consultation's voice is cleared), or ICT (hang up) → 4
//   phase 5      the caller is back: "error.pcm" (ErrorPlayed), then the "AfterLink"
//                fall-back, or "retry.pcm" of a call-back
//
// The connection control turns what the network does into FacilityResult events: 1 the
// caller's voice cleared by the hold, 2 a service's answer with its reason, 3 the
// consultation call failed with its cause, 4 the consultation call's voice cleared.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/dialogue/dial_rules.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class CallTransfer {
public:
    explicit CallTransfer(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    // See DialogueMechanics::connectOnward.
    void connectOnward(ChannelIndex channel, std::string_view number, DialogueState origin);
    // Connects onward to `number` without "wait.pcm", which the caller has just heard: the
    // hold (or the park) is requested at once.
    void connectAfterWait(ChannelIndex channel, std::string_view number, DialogueState origin);
    // The events of state 32.
    void handle(ChannelIndex channel, const DialogueEvent& event);
    // A call of the channel connected while a transfer technique is set: the consultation
    // call, or the caller taken back. False when no transfer is under way.
    bool onConnected(ChannelIndex channel);

    static constexpr std::size_t kMaxTargetLength = 99;
    static constexpr std::size_t kMaxTypedDigits = 50;
    // A SUSPEND target this short parks the call instead of dialling.
    static constexpr std::size_t kParkTargetBelow = 3;

private:
    void setTarget(ChannelIndex channel, std::string_view number, DialogueState origin);
    void start(ChannelIndex channel);
    void playWait(ChannelIndex channel);
    void typedDigit(ChannelIndex channel, char digit);
    void numberComplete(ChannelIndex channel);
    // A number the caller completed is not dialled: the caller hears "pwerr.pcm" and the
    // call's activity list keeps the number and the reason.
    void refuse(ChannelIndex channel, const DialDecision& decision);
    void begin(ChannelIndex channel);
    void playbackEnded(ChannelIndex channel);
    void timer(ChannelIndex channel);
    void facilityResult(ChannelIndex channel, int result, unsigned info);
    void consultationVoiceCleared(ChannelIndex channel);
    void joinByTechnique(ChannelIndex channel);
    void succeeded(ChannelIndex channel);
    void failed(ChannelIndex channel, unsigned info);
    void consultationFailed(ChannelIndex channel, unsigned cause);
    void callerBack(ChannelIndex channel);
    void fallBack(ChannelIndex channel);

    std::string techniqueSetting() const;
    void hangUp(ChannelIndex channel);
    // Plays a system prompt; when it cannot be played the dialogue goes on as if it ended.
    void playOrGoOn(ChannelIndex channel, std::string_view prompt);

    DialogueMechanics& dialogue_;
};

}  // namespace server
