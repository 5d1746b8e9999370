// Fax polling (state 26), entered from an information menu when the caller picks the first
// fax document: the fax number is typed twice, each time ended by '#' or '*', and is
// checked against the barred prefixes ("Fax-Sperre"). The fax job is made when the call ends.
//
//   event                       action
//   EnterState                  "faxnr.pcm"; both entries cleared
//   a digit                     the prompt stops; the digit is added
//   '#'/'*', first entry        "again.pcm"
//   '#'/'*', nothing typed      the request is dropped; back into the menu (Timer)
//   '#'/'*', entries differ     documents dropped; announcement with "pwerr.pcm"
//   '#'/'*', entries agree      menu state; barred: request dropped, "inval.pcm";
//                               otherwise "faxok.pcm" and the entry "*_" + documents
//   Timer                       back to the announcement
#pragma once

#include <string_view>

#include "platform/profile_file.h"
#include "server/dialogue/dialogue_mechanics.h"

namespace server {

class FaxPolling {
public:
    explicit FaxPolling(DialogueMechanics& dialogue) : dialogue_(dialogue) {}

    void handle(ChannelIndex channel, const DialogueEvent& event);

    // Is fax polling to `number` barred? A key of "Fax-Sperre" equal to the whole number or
    // to any leading part of it, with a non-empty value, bars it.
    static bool isBarred(const platform::ProfileFile& settings, std::string_view number);

    // Fax numbers longer than this cannot be dialled by the fax job.
    static constexpr std::size_t kFaxNumberLimit = 29;

private:
    void start(ChannelIndex channel);
    void key(ChannelIndex channel, char digit);
    void numberConfirmed(ChannelIndex channel);
    void dropRequest(ChannelIndex channel);

    DialogueMechanics& dialogue_;
};

}  // namespace server
