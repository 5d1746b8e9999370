// The mechanics every state of the caller dialogue shares: the channel's record, the state
// change, events raised into the dialogue, prompts, returns, keys during playback, the
// delete confirmation, the timer, tones and the activity list. The services of the dialogue
// (the message player, the recordings by telephone, the self-service states) work through
// it; CallerDialogue implements it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/channel/channel_record.h"
#include "server/line/dialogue_events.h"

namespace server {

struct DialogueServices;

enum class PromptKind {
    ProgramDirectory = 0,
    System = 1,
    Mailbox = 2,
    Greeting = 3,
    Board = 4,
    BoardInbox = 5,
};

enum class IfMissing { Continue, HangUp };

class DialogueMechanics {
public:
    virtual ~DialogueMechanics() = default;

    virtual ChannelRecord& record(ChannelIndex channel) = 0;
    virtual const DialogueServices& services() const = 0;

    // The one place where the dialogue state changes; traces "channel n: old -> new (event)".
    virtual void changeState(ChannelIndex channel, DialogueState next) = 0;
    // changeState, then the EnterState event.
    virtual void enterState(ChannelIndex channel, DialogueState state) = 0;
    // An event raised by the dialogue itself, handled before this returns.
    virtual void raise(ChannelIndex channel, DialogueEventKind kind) = 0;

    // Plays a prompt file; false when it could not be started. Starting a file disarms the
    // delete confirmation.
    virtual bool playPrompt(ChannelIndex channel, std::string_view name, IfMissing ifMissing,
                            PromptKind kind) = 0;
    // Stops the file that plays (a typed digit cuts the prompt short).
    virtual void stopPlayback(ChannelIndex channel) = 0;
    virtual void returnToAnnouncement(ChannelIndex channel,
                                      std::optional<std::string_view> prompt) = 0;
    virtual void returnToCaller(ChannelIndex channel, std::optional<std::string_view> prompt) = 0;
    virtual void enterNextState(ChannelIndex channel) = 0;
    // '*' restarts, '#' skips (timer stopped) or replays the announcement (timer running).
    virtual bool handlePlaybackKeys(ChannelIndex channel, char digit) = 0;
    // A '9' that asks to delete: the first arms the confirmation (false), a second one within
    // about three seconds and before anything else plays confirms it (true).
    virtual bool confirmDelete(ChannelIndex channel) = 0;

    virtual void startTimer(ChannelIndex channel, std::uint32_t milliseconds) = 0;
    virtual void stopTimer(ChannelIndex channel) = 0;
    // The signal that a recording starts or an action is done: 1000 Hz for one block.
    virtual void signalTone(ChannelIndex channel) = 0;
    // `code`: the entry's two code characters as text ("%_", "§_").
    virtual void addActivity(ChannelIndex channel, std::string_view code,
                             std::string_view text) = 0;

    // Connects the caller onward to `number` (state 32): "wait.pcm", or "telnr.pcm" first
    // when a '*' in the number marks digits the caller types. `origin` is the state the
    // caller came from and goes back to: Announcement, Menu or CallBack.
    virtual void connectOnward(ChannelIndex channel, std::string_view number,
                               DialogueState origin) = 0;
    // The caller counts as the voice-mail user userNumber: identified, entered once as
    // "%_" + user, and the user's voice code stored.
    virtual void userIdentified(ChannelIndex channel) = 0;
};

}  // namespace server
