// MenuWalker: the information menu (state 10). The caller moves through a tree of spoken
// nodes with the keys 1 to 9; the call profile names the menu file (menu_file.h), which
// is read afresh at every event, so a menu changed during a call is walked as it now is.
//
//   event                         action
//   EnterState, key '0'           the main node; a menu without one: back to the
//                                 announcement
//   key '#'                       back to the announcement
//   key '*'                       the playing node starts again
//   keys '1' to '9'               the key's branch, if the node has one
//   PlaybackEnded after a node    the follow-up (key '0'); without one a node with key
//                                 links plays again after 3 s, a return node ("Ruecksprung")
//                                 goes back to the node it was entered from after 1 s
//   PlaybackEnded after a prompt  the current node again after 0.5 s
//   Timer                         the current node plays
//
// Entering a node applies its access lock first: a voice-mail login (user number and PIN)
// or the node's number, typed as a PIN; the login and the PIN entry come back here with
// Timer and the node plays. Branches lead to another node, connect the caller onward
// (state 32; a number the caller completes needs a voice-mail login first), collect a fax
// document (the first one asks for the fax number, state 26), record a message for a user
// (state 14, then the node of "Folgeaktion Mail" or the node before) or read an
// information board (state 7). The call pickup point, external programs, room monitoring
// and the prize draw are not offered: the caller hears "error.pcm" and the node again.
#pragma once

#include <cstdint>
#include <string>

#include "common/menus/menu_file.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class MenuWalker {
public:
    explicit MenuWalker(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    // A node with key links is played again this long after it ended.
    static constexpr std::uint32_t kRepeatPauseMs = 3000;
    // A return node goes back to the node before this long after it ended.
    static constexpr std::uint32_t kReturnPauseMs = 1000;
    // After a prompt of the system ("faxok.pcm", "error.pcm") the node plays again.
    static constexpr std::uint32_t kPromptPauseMs = 500;
    // A fax polling request holding more documents than this ends the call.
    static constexpr std::size_t kFaxDocumentsLimit = 80;

private:
    menus::MenuFile menu(ChannelIndex channel);
    void enterMenu(ChannelIndex channel);
    void key(ChannelIndex channel, char digit);
    void playbackEnded(ChannelIndex channel);
    void playNode(ChannelIndex channel);
    void enterNode(ChannelIndex channel, const std::string& node);
    void takeBranch(ChannelIndex channel, char key);
    void noBranch(ChannelIndex channel, const menus::EntryList& list);
    void connect(ChannelIndex channel, const std::string& number);
    void faxDocument(ChannelIndex channel, const std::string& document);
    void messageForUser(ChannelIndex channel, const std::string& user);
    void board(ChannelIndex channel, const std::string& board);
    void notOffered(ChannelIndex channel);
    void logProblems(const menus::MenuFile& file) const;

    DialogueMechanics& dialogue_;
};

}  // namespace server
