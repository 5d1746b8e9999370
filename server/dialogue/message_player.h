// The message player (state 7): the remote query of the answering machine, the caller's own
// mailbox, a board and a board inbox, as the step (`MessageSource`) says.
//
//   event           what happens
//   EnterState      the messages are collected and put in order; without any, "nomail.pcm"
//                   (a mailbox goes back to the announcement, a board on into the menu)
//   (each message)  its date and time are spoken (state 9), then the sender's name if the
//                   sender recorded one, then the message
//   PlaybackEnded   after the name: the message; after the message or an offer: the next
//                   offer ("antw.pcm" reply, "del99.pcm" delete, "forum.pcm"), then the
//                   pause (2 s on a board, else 5 s)
//   Timer           a tone, then the next message (or into the menu after an empty board)
//   Digit '1'       a reply to the sender (state 14), which comes back here
//   Digit '9' '9'   the message is deleted ("-@" + name) and the next one follows
//   other Digit     during the pause: the next message at once
//   (no message left)  a mailbox goes back to the announcement, a board into the menu
#pragma once

#include <cstdint>

#include "server/dialogue/date_output.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class MessagePlayer {
public:
    MessagePlayer(DialogueMechanics& dialogue, DateOutput& dateOutput)
        : dialogue_(dialogue), dateOutput_(dateOutput) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);
    // A reply to the sender has been recorded and thanked for (nextState says where it
    // came from): a board goes on with its next message, a mailbox with nextPrompt, the
    // current message (or its sender's name) once more.
    void resumeAfterReply(ChannelIndex channel);

    // The pause after a message, before the next one.
    static constexpr std::uint32_t kBoardPauseMs = 2000;
    static constexpr std::uint32_t kMailboxPauseMs = 5000;

private:
    void enter(ChannelIndex channel);
    void presentMessage(ChannelIndex channel);
    void playbackEnded(ChannelIndex channel);
    void offerOrPause(ChannelIndex channel, const std::string& played);
    void timer(ChannelIndex channel);
    void digit(ChannelIndex channel, char key);
    void reply(ChannelIndex channel);
    void deleteMessage(ChannelIndex channel);
    void nextMessage(ChannelIndex channel);
    const ListedMessage* currentMessage(ChannelIndex channel);

    DialogueMechanics& dialogue_;
    DateOutput& dateOutput_;
    // "antw.pcm" and "forum.pcm" are optional prompts: once one could not be played, it is
    // not offered again until the server restarts.
    bool replyOffered_ = true;
    bool forumOffered_ = true;
};

}  // namespace server
