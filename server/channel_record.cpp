// Allocation and release resets of a channel record.
#include "channel_record.h"

namespace server {

void ChannelRecord::resetForAllocation() {
    activeSide = false;
    dialledNumber.clear();
    calledNumber = PartyNumber();
    callingNumber = PartyNumber();
    reason = 0;
    heldNcci = 0;
    playFile.reset();
    recordFile.reset();
    state = 0;
    step = 0;
    returnState = 0;
    nextState = 0;
    transferByte = 0;
    transferTechnique = 0;
    transferState = 0;
    notifiedUser.clear();
    targetNumber.clear();
    notificationTick = 0;
    notificationText.clear();
    jobReference = 0;
    resultCode = 0;
    startPromptOverride.clear();
    identified = false;
    ownerAuthenticated = false;
    pinFailures = 0;
    userNumber.clear();
    messageList.clear();
    messageIndex = 0;
    digits.clear();
    profileName.clear();
    faxDocuments.clear();
    faxNumber.clear();
    externalJob.clear();
    dtmfDisplay.clear();
    inUse = true;
    plci = kNoIdentifier;
    ncci = kNoIdentifier;
    controller = kNoIdentifier;
    connectionPhase = kPhaseCleared;
}

void ChannelRecord::resetForRelease() {
    inUse = false;
    timerMs = 0;
    calledNumber = PartyNumber();
    callingNumber = PartyNumber();
    playFile.reset();
    recordFile.reset();
    state = 0;
    profileName.clear();
    messageList.clear();
    messageIndex = 0;
}

}  // namespace server
