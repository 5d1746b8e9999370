// Allocation and release resets of a channel record.
#include "channel_record.h"

namespace server {

void ChannelRecord::resetForAllocation() {
    static_cast<ChannelCall&>(*this) = ChannelCall();
    sendRing.clear();
    inUse = true;
}

void ChannelRecord::resetForRelease() {
    inUse = false;
    timerMs = 0;
    calledNumber = PartyNumber();
    callingNumber = PartyNumber();
    playFile.reset();
    recordFile.reset();
    state = DialogueState::Idle;
    profileName.clear();
    messageList.clear();
    messageIndex = 0;
    sendRing.clear();
}

}  // namespace server
