// The sub-states of the dialogue states: one small enum for each state whose service goes
// through steps, and the channel's one slot that holds the step of the current state.
//
// The slot is one value, not a field per service, because a step is set for the state that
// comes next as well as for the current one (a login names the mailbox it opens, a PIN
// entry the messages the remote query reads), and setting any step replaces the previous
// one, whichever service set it.
#pragma once

#include <variant>

namespace server {

// Announcement (state 2): what is playing.
enum class AnnouncementStep {
    StartAnnouncement,  // the call profile's start announcement
    MessagesWaiting,    // "mail.pcm": the identified caller has messages
    Greeting,           // the caller's greeting, or the prompt of a caller sent back here
};

// Recording (state 5): what is recorded, and whether it could be stored at all.
enum class RecordingStep {
    AnsweringMachine,   // a message to the answering machine
    MessageForUser,     // a message into a user's mailbox
    StartAnnouncement,  // the owner's new start announcement
    BoardMessage,       // a message for a board
    Name,               // a user's name recording
    Greeting,           // a caller greeting
    NotStored,          // nothing could be stored: "error.pcm" plays, then the call ends
};

// Message for a user (state 14): what the caller has heard so far.
enum class MessageForUserStep {
    Name,    // the user's name recording
    Prompt,  // "msg.pcm"; the recording follows
};

// Voice mail (state 7): whose messages the remote query reads. Set before the login or
// PIN entry that leads into the state; a mailbox login is recognised by it.
enum class MessageSource {
    AnsweringMachine,  // the owner's remote query
    OwnMailbox,        // the identified caller's mailbox
    Board,
    BoardInbox,
};

// Information menu (state 10): the caller walks the menu; a login started there returns
// into it.
enum class MenuStep { InMenu };

// Connecting onward (state 32).
enum class TransferStep {
    ErrorPlayed,     // the target was unreachable: "error.pcm", then the fall-back
    DialTarget,      // "wait.pcm" plays; the target is dialled after it
    CompleteNumber,  // the caller types the rest of the target number
};

// Call-back (state 38): how far the call-back got.
enum class CallBackStep {
    NotAnswered,        // dialled, the operator has not answered
    Announcement,       // the job's announcement plays
    Waiting,            // "wait.pcm" before the target is connected
    Notified,           // the target was unreachable and the job's station was told
    TargetUnreachable,  // "retry.pcm" plays after an unreachable target
    RetryAccepted,      // the operator pressed '1' to try again later
};

// The review of a new recording (start announcement 13, name 21, caller greeting 25): the
// review prompt and the recording alternate until the caller keeps or discards it.
enum class ReviewStep {
    Prompt,     // "uebern.pcm": '1' keeps, '9','9' discards
    Recording,  // the new recording
    Thanks,     // "tnx.pcm" after a name was kept; its end leads on
};

// Greeting for a caller number (state 23).
enum class CallerGreetingStep {
    Number,    // the number is typed twice; also the step of the owner's PIN entry before it
    Existing,  // the number's greeting plays; '9','9' deletes it
};

// User options (state 39): what is playing, or the new notification number being typed.
enum class UserOptionsStep {
    Options,    // "usrvw.pcm", the options themselves
    Name,       // the user's name file after the options
    Reply,      // the answer to an option ("tnx.pcm", "error.pcm", "pwerr.pcm")
    NewNumber,  // the new notification number is typed twice
};

// What a call-back that ended in state 38 reports to the dial log and to its job.
enum class CallBackOutcome {
    OperatorUnreachable,     // tried again
    Cancelled,               // hung up before the transfer; finished
    TargetUnreachable,       // finished
    TargetUnreachableRetry,  // tried again
    Unknown,                 // a step without an outcome of its own; tried again
};

// The step of the current state; std::monostate when the state has none.
using DialogueStep = std::variant<std::monostate, AnnouncementStep, RecordingStep,
                                  MessageForUserStep, MessageSource, MenuStep, TransferStep,
                                  CallBackStep, ReviewStep, CallerGreetingStep, UserOptionsStep>;

// Whether the slot holds exactly this step.
template <typename Step>
bool isStep(const DialogueStep& step, Step value) {
    const Step* held = std::get_if<Step>(&step);
    return held != nullptr && *held == value;
}

CallBackOutcome callBackOutcome(const DialogueStep& step);

}  // namespace server
