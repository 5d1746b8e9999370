// The states of the caller dialogue, their code names and the text the channel view shows
// for each, all in the one table of dialogue_states.cpp.
#pragma once

#include <string>
#include <string_view>

#include "server/channel/dialogue_steps.h"

namespace server {

// The values are those the channel view and the other services know the states by. Values
// not listed (3, 33 to 35) are no state; a channel never holds them.
enum class DialogueState : int {
    Idle = 0,                 // "frei": no call on the channel
    Ringing = 1,              // the ring delay before the call is answered
    Announcement = 2,         // greeting, "mail.pcm", the start announcement, service keys
    AnnouncementShown = 4,    // display only
    Recording = 5,            // a message, name, greeting or announcement is recorded
    PinEntry = 6,             // system PIN, a user's PIN or a menu node's PIN
    VoiceMail = 7,            // the message player of the remote query
    AnnouncementChange = 8,   // the owner records a new start announcement
    DateOutput = 9,           // the date and time of a message (or the time) are spoken
    Menu = 10,                // the information menu
    NumberEntry = 11,         // a user number is typed
    VoiceMailShown = 12,      // display only
    AnnouncementReview = 13,  // the new start announcement is played back for approval
    MessageForUser = 14,      // the user's name, "msg.pcm", then the recording
    Board = 15,               // display only
    BoardMessage = 16,        // display only; a PIN entry may lead into it
    BoardShown = 17,          // display only
    BoardInboxShown = 18,     // display only
    Notification = 19,        // the server's notification call
    NameRecording = 20,       // "name.pcm" before the user records a name
    NameReview = 21,          // the new name recording is played back for approval
    UserList = 22,            // the users' names are read out
    GreetingRecording = 23,   // the owner chooses a caller greeting
    GreetingPrompt = 24,      // "record.pcm" before the greeting is recorded
    GreetingReview = 25,      // the new greeting is played back for approval
    FaxPolling = 26,          // the fax number of a fax poll is typed
    FaxPollingShown = 27,     // display only
    TimeProfileChange = 28,   // the owner switches the time profile
    TakeOver = 29,            // display only
    WakeUp = 30,              // an identified user sets a wake-up call
    External = 31,            // display only
    ConnectingOnward = 32,    // the call is transferred
    ReturnToMailbox = 36,     // no state: a return target, back into the caller's mailbox
    ReturnToBoard = 37,       // no state: a return target, back into the board
    CallBack = 38,            // the server's call-back call
    UserOptions = 39,         // an identified user's options
    Raffle = 40,              // display only
    Microphone = 41,          // display only
    ChargeAccount = 42,       // any event hangs up
};

enum class Emphasis { None = 0, Emphasised = 1, Second = 2 };

struct StateDisplay {
    std::string text;
    Emphasis emphasis = Emphasis::None;
};

// The channel view's text for a dialogue state; state 7 shows which messages are read,
// state 10 the current menu node. A value that is no state shows "???".
StateDisplay dialogueStateDisplay(DialogueState state, const DialogueStep& step,
                                  std::string_view menuNode);

// The state's code name for traces ("Announcement"); "?" and the value for no state.
std::string dialogueStateName(DialogueState state);

}  // namespace server
