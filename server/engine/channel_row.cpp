// The channel view's row texts, colours and menu rules.
#include "channel_row.h"

#include "common/settings/settings_vocabulary.h"
#include "server/channel/dialogue_states.h"
#include "server/dialogue/caller_dialogue.h"

namespace server {
namespace {

constexpr int kFirstController = 1;

int colourCodeOf(Emphasis emphasis) {
    switch (emphasis) {
        case Emphasis::Emphasised:
            return kRowColourRed;
        case Emphasis::Second:
            return kRowColourBlue;
        case Emphasis::None:
            break;
    }
    return kRowColourNormal;
}

// A call-back keeps its parties while it is connected onward (state 32 returning to 38).
bool serverPlacedCall(const ChannelRecord& record) {
    return record.state == DialogueState::Notification || record.state == DialogueState::CallBack ||
           (record.state == DialogueState::ConnectingOnward &&
            record.returnState == DialogueState::CallBack);
}

}  // namespace

bool hasCall(const ChannelRecord& record) {
    return record.inUse;
}

CallParties callParties(const ChannelRecord& record, const NumberFilter& filter) {
    const std::string called = calledNumberText(record.dialledNumber, record.calledNumber, filter);
    const std::string calling = callerNumberText(record.callingNumber, filter);
    if (serverPlacedCall(record)) {
        return {calling, called};
    }
    return {called, calling};
}

ChannelRow channelRow(const ChannelRecord& record, const names_facade::PhoneBook& phoneBook,
                      std::string_view outsideLinePrefix, const NumberFilter& filter) {
    const StateDisplay display = dialogueStateDisplay(record.state, record.step, record.menuNode);
    ChannelRow row;
    row.status = display.text;
    row.colourCode = colourCodeOf(display.emphasis);
    row.hasCall = hasCall(record);
    if (!row.hasCall) {
        return row;
    }
    const CallParties parties = callParties(record, filter);
    row.ownNumber = parties.ownNumber;
    row.remoteParty = parties.remoteNumber;
    if (!parties.remoteNumber.empty()) {
        const names_facade::SearchResult found = phoneBook.search(
            parties.remoteNumber, names_facade::DoubtfulMatches::Accepted, outsideLinePrefix);
        if (!found.name.empty()) {
            row.remoteParty = found.name;
        }
    }
    row.dtmf = record.dtmfDisplay;
    return row;
}

bool controllerSupportsHold(const platform::ProfileFile& settingsFile) {
    const int services = settingsFile.readInt(settings::kCapiServicesSection,
                                              settings::capiServicesKey(kFirstController), 0);
    return (services & settings::kServiceHoldRetrieve) != 0;
}

RowCommands rowCommands(const ChannelRecord& record, const platform::ProfileFile& settingsFile) {
    return {operatorMayTransfer(record) && controllerSupportsHold(settingsFile), hasCall(record)};
}

}  // namespace server
