// Connection phases, call placement, clearing and the per-tick channel work.
#include "connection_control.h"

#include <array>
#include <cstdio>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "server/channel/activity_list.h"

namespace server {
namespace {

constexpr std::uint32_t kControllerOfNewCalls = 1;
constexpr std::uint16_t kFunctionHold = 2;
constexpr std::uint16_t kFunctionRetrieve = 3;
constexpr std::uint16_t kFunctionSuspend = 4;
constexpr std::uint16_t kFunctionEct = 6;
constexpr std::uint16_t kFunctionThreePartyBegin = 7;
constexpr int kFirstSafeMinute = 6;
constexpr int kLastSafeMinute = 54;

std::uint32_t controllerOf(std::uint32_t plci) {
    return plci & 0xFF;
}

// The dword parameter of ECT and 3PTY: the other call's PLCI.
std::array<std::uint8_t, 4> plciParameter(std::uint32_t plci) {
    return {static_cast<std::uint8_t>(plci), static_cast<std::uint8_t>(plci >> 8),
            static_cast<std::uint8_t>(plci >> 16), static_cast<std::uint8_t>(plci >> 24)};
}

}  // namespace

ConnectionControl::ConnectionControl(ChannelTable& channels, CapiBinding& capi,
                                     DialogueEventSink& dialogue, ListenIn& listenIn,
                                     ServerNotices& notices, DialLogWriter& dialLog,
                                     platform::Clock& clock, platform::ProfileFile settingsFile,
                                     std::string programDirectory)
    : channels_(channels),
      capi_(capi),
      dialogue_(dialogue),
      listenIn_(listenIn),
      notices_(notices),
      dialLog_(dialLog),
      clock_(clock),
      settingsFile_(std::move(settingsFile)),
      programDirectory_(std::move(programDirectory)),
      streaming_(channels, capi.sender(), dialogue, listenIn) {}

void ConnectionControl::raiseConnection(ChannelIndex channel, ConnectionPhase phase) {
    channels_[channel].connectionPhase = phase;
    raise(channel, DialogueEventKind::Connection, static_cast<int>(phase));
}

void ConnectionControl::raise(ChannelIndex channel, DialogueEventKind kind, int argument,
                              unsigned info) {
    dialogue_.dispatchDialogueEvent(channel, DialogueEvent{kind, argument, info});
}

void ConnectionControl::freeChannel(ChannelIndex channel) {
    channels_.freeChannel(channel);
    notices_.refreshChannelRow(channel);
}

// ---- Operations ------------------------------------------------------------------------

void ConnectionControl::alertCall(ChannelIndex channel) {
    capi_.sender().alert(channels_[channel].plci);
}

void ConnectionControl::acceptCall(ChannelIndex channel) {
    capi_.sender().acceptCall(channels_[channel].plci);
}

void ConnectionControl::ignoreCall(ChannelIndex channel) {
    capi_.sender().ignoreCall(channels_[channel].plci);
}

void ConnectionControl::hangUp(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    switch (record.connectionPhase) {
        case ConnectionPhase::CallIndicated:
        case ConnectionPhase::CallActive:
        case ConnectionPhase::VoiceClearedOnRequest:
            record.activeSide = true;
            capi_.sender().disconnect(record.plci);
            break;
        case ConnectionPhase::VoiceSetUp:
        case ConnectionPhase::VoiceActive:
            record.activeSide = true;
            capi_.sender().disconnectB3(record.ncci);
            break;
        default:
            break;
    }
}

unsigned ConnectionControl::placeCall(ChannelIndex& channel, const std::string& number,
                                      CallPlacement placement) {
    std::string callingDigits;
    if (placement == CallPlacement::NewChannel) {
        const std::optional<ChannelIndex> allocated = channels_.allocateChannel();
        if (!allocated) {
            channel = -1;
            return kInfoResourceProblem;
        }
        channel = *allocated;
        channels_[channel].controller = kControllerOfNewCalls;
        callingDigits = capi_.ownNumber();
    } else {
        ChannelRecord& record = channels_[channel];
        record.plci = kNoIdentifier;
        record.ncci = kNoIdentifier;
        record.connectionPhase = ConnectionPhase::Cleared;
        callingDigits = record.ownNumber;
    }
    ChannelRecord& record = channels_[channel];
    record.dialledNumber = names_facade::filterNumber(number);
    const std::string dial = names_facade::insertProviderNumber(
        record.dialledNumber, programDirectory_, clock_.localTime());
    const bool restricted = settings::readSwitchSetting(settingsFile_, settings::common::kClir);
    const std::vector<std::uint8_t> called = buildCalledNumber(dial);
    const std::vector<std::uint8_t> calling = buildCallingNumber(
        callingDigits, restricted ? Presentation::Restricted : Presentation::Allowed);
    record.calledNumber = PartyNumber::fromBytes(called);
    record.callingNumber = PartyNumber::fromBytes(calling);
    const unsigned result = capi_.sender().connect(
        record.controller, static_cast<std::uint16_t>(channel), called, calling);
    if (result != 0 && placement == CallPlacement::NewChannel) {
        freeChannel(channel);
        channel = -1;
    }
    return result;
}

// ---- Transfer ------------------------------------------------------------------------------

void ConnectionControl::holdCall(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    // The NCCI's low 16 bits are the call's PLCI; without a voice connection the PLCI itself.
    record.heldNcci = record.ncci != kNoIdentifier ? record.ncci : record.plci;
    capi_.sender().supplementaryService(record.plci, kFunctionHold, {});
}

void ConnectionControl::joinHeldCall(ChannelIndex channel, JoinCalls how) {
    const std::uint32_t held = heldPlci(channel);
    const auto parameter = plciParameter(held);
    switch (how) {
        case JoinCalls::ThreeParty:
            capi_.sender().supplementaryService(channels_[channel].plci, kFunctionThreePartyBegin,
                                                parameter);
            break;
        case JoinCalls::Explicit:
            capi_.sender().supplementaryService(channels_[channel].plci, kFunctionEct, parameter);
            break;
        case JoinCalls::ExplicitFromHeld:
            capi_.sender().supplementaryService(held, kFunctionEct, parameter);
            break;
    }
}

void ConnectionControl::parkCall(ChannelIndex channel, const std::string& identity) {
    // The call identity structure: its length byte and the characters.
    std::vector<std::uint8_t> content;
    content.push_back(static_cast<std::uint8_t>(identity.size()));
    content.insert(content.end(), identity.begin(), identity.end());
    capi_.sender().supplementaryService(channels_[channel].plci, kFunctionSuspend, content);
}

void ConnectionControl::retrieveHeldCall(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    const std::uint32_t held = heldPlci(channel);
    // The consultation call is gone: the channel's call is the caller's again, active
    // without a voice connection until the retrieve brings it back.
    record.plci = held;
    record.ncci = kNoIdentifier;
    record.heldNcci = 0;
    record.connectionPhase = ConnectionPhase::CallActive;
    capi_.sender().supplementaryService(held, kFunctionRetrieve, {});
}

ChannelIndex ConnectionControl::dialOut(const std::string& number) {
    ChannelIndex channel = -1;
    [[maybe_unused]] const unsigned result = placeCall(channel, number, CallPlacement::NewChannel);
    return channel;
}

void ConnectionControl::startControllerDtmf(ChannelIndex channel) {
    if (capi_.controllerDtmf()) {
        capi_.sender().startDtmfListen(channels_[channel].plci);
    }
}

int ConnectionControl::onTick() {
    int busy = 0;
    const std::uint64_t now = clock_.tickCount();
    for (ChannelIndex channel = 0; channel < channels_.channelCount(); ++channel) {
        ChannelRecord& record = channels_[channel];
        if (!record.inUse) {
            continue;
        }
        ++busy;
        if (record.deleteArm != 0) {
            --record.deleteArm;
        }
        if (record.timerMs != 0 && now > record.timerStart + record.timerMs) {
            raise(channel, DialogueEventKind::Timer);
        }
        const std::uint64_t limit =
            static_cast<std::uint64_t>(std::max(0, record.callProfile.callLimit)) * 1000;
        if (record.inUse && record.connectionPhase == ConnectionPhase::VoiceActive &&
            now - record.connectTick > limit && !record.ownerAuthenticated &&
            record.transferState == 0) {
            hangUp(channel);
        }
    }
    return busy;
}

// ---- Channel life at CAPI start and stop -------------------------------------------------

bool ConnectionControl::prepareChannels(int channelCount, int maxBDataBlocks, int maxBDataLen) {
    channels_.setChannelCount(channelCount);
    streaming_.setControllerDtmf(capi_.controllerDtmf());
    for (ChannelIndex channel = 0; channel < channels_.channelCount(); ++channel) {
        ChannelRecord& record = channels_[channel];
        if (!record.sendRing.allocate(maxBDataBlocks, maxBDataLen)) {
            return false;
        }
        record.resetForRelease();
        record.dtmfDisplay.clear();
        notices_.refreshChannelRow(channel);
    }
    return true;
}

void ConnectionControl::hangUpConnectedChannels() {
    for (ChannelIndex channel = 0; channel < channels_.channelCount(); ++channel) {
        const ChannelRecord& record = channels_[channel];
        if (record.inUse && record.connectionPhase == ConnectionPhase::VoiceActive) {
            hangUp(channel);
        }
    }
}

void ConnectionControl::clearCallsLeft(unsigned reason) {
    for (ChannelIndex channel = 0; channel < channels_.channelCount(); ++channel) {
        ChannelRecord& record = channels_[channel];
        if (!record.inUse) {
            continue;
        }
        // No indication will come for this call any more: it ends here as if cleared, so
        // its files are closed and it reaches the call log. A transfer cannot go on.
        record.reason = reason;
        record.transferTechnique = 0;
        record.transferState = 0;
        raiseConnection(channel, ConnectionPhase::Cleared);
        freeChannel(channel);
    }
}

void ConnectionControl::releaseChannels() {
    for (ChannelIndex channel = 0; channel < channels_.channelCount(); ++channel) {
        channels_[channel].sendRing.release();
    }
}

// ---- Lookups -----------------------------------------------------------------------------

std::optional<ChannelIndex> ConnectionControl::channelByPlci(std::uint32_t plci) {
    return channels_.findChannelByPlci(plci);
}

std::optional<ChannelIndex> ConnectionControl::channelByNcci(std::uint32_t ncci) {
    return channels_.findChannelByNcci(ncci);
}

std::optional<ChannelIndex> ConnectionControl::channelByHeldCall(std::uint32_t address) {
    return channels_.findChannelByHeldCall(address & 0xFFFF);
}

std::optional<ChannelIndex> ConnectionControl::allocateChannel() {
    return channels_.allocateChannel();
}

void ConnectionControl::storeNcci(ChannelIndex channel, std::uint32_t ncci) {
    channels_[channel].ncci = ncci;
}

// ---- Indications -------------------------------------------------------------------------

void ConnectionControl::onIncomingCall(ChannelIndex channel, IncomingCall call) {
    ChannelRecord& record = channels_[channel];
    record.plci = call.plci;
    record.controller = controllerOf(call.plci);
    record.cipValue = call.cipValue;
    record.callingNumber = std::move(call.callingNumber);
    record.calledNumber = std::move(call.calledNumber);
    raiseConnection(channel, ConnectionPhase::CallIndicated);
}

void ConnectionControl::onCallActive(ChannelIndex channel) {
    raiseConnection(channel, ConnectionPhase::CallActive);
    const ChannelRecord& record = channels_[channel];
    if (record.inUse && record.activeSide) {
        capi_.sender().connectB3(record.plci);
    }
}

void ConnectionControl::onVoiceConnectionSetUp(ChannelIndex channel) {
    raiseConnection(channel, ConnectionPhase::VoiceSetUp);
}

void ConnectionControl::onVoiceConnectionActive(ChannelIndex channel) {
    raiseConnection(channel, ConnectionPhase::VoiceActive);
}

void ConnectionControl::onVoiceConnectionCleared(ChannelIndex channel) {
    raiseConnection(channel, ConnectionPhase::CallActive);
    afterVoiceConnectionCleared(channel);
}

void ConnectionControl::afterVoiceConnectionCleared(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    if (transfer::clearsVoiceForTransfer(record.transferTechnique) &&
        record.transferState != transfer::kPhaseDone) {
        raise(channel, DialogueEventKind::FacilityResult,
              record.transferState == transfer::kPhaseConnected
                  ? transfer::kResultConsultationVoiceCleared
                  : transfer::kResultCallerVoiceCleared);
        return;
    }
    if (record.activeSide) {
        record.ncci = kNoIdentifier;
        capi_.sender().disconnect(record.plci);
    }
}

void ConnectionControl::onHeldVoiceConnectionCleared(ChannelIndex channel) {
    hangUp(channel);
    afterVoiceConnectionCleared(channel);
}

void ConnectionControl::onVoiceConnectionClearedOnRequest(ChannelIndex channel) {
    channels_[channel].activeSide = true;
    raiseConnection(channel, ConnectionPhase::VoiceClearedOnRequest);
}

void ConnectionControl::onCallCleared(ChannelIndex channel, unsigned reason) {
    ChannelRecord& record = channels_[channel];
    record.reason = reason;
    if (record.transferState == transfer::kPhaseDialling) {
        raise(channel, DialogueEventKind::FacilityResult, transfer::kResultConsultationFailed,
              reason);
        return;
    }
    // The dialogue clears the held call's identifier when the call ends; a caller still
    // held (a transfer done, or refused after the consultation call) must not stay on hold
    // with nobody left to take it back.
    const std::uint32_t held = heldPlci(channel);
    raiseConnection(channel, ConnectionPhase::Cleared);
    if (held != 0) {
        capi_.sender().disconnect(held);
    }
    freeChannel(channel);
}

void ConnectionControl::onHeldCallCleared(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    if (record.transferState != transfer::kPhaseDone) {
        addActivity(record.activityList, ">!", record.targetNumber + ": Abbruch");
    }
    if (record.returnState == DialogueState::CallBack &&
        record.state == DialogueState::ConnectingOnward) {
        dialLog_.logDialResult(channel);
    }
    record.transferTechnique = 0;
    record.transferState = 0;
    record.heldNcci = 0;  // gone: nothing to clear when the channel's call ends
    hangUp(channel);
}

void ConnectionControl::onCallClearedOnRequest(ChannelIndex channel) {
    raiseConnection(channel, ConnectionPhase::CallClearedOnRequest);
}

void ConnectionControl::onNetworkTime(std::span<const std::uint8_t> dateAndTime) {
    if (dateAndTime.size() < 5) {
        return;
    }
    const int networkHour = dateAndTime[3];
    const int networkMinute = dateAndTime[4];
    platform::LocalTime now = clock_.localTime();
    const auto safe = [](int minute) {
        return minute >= kFirstSafeMinute && minute <= kLastSafeMinute;
    };
    if (!safe(networkMinute) || !safe(now.minute) || networkMinute == now.minute) {
        return;
    }
    const char mark = networkMinute < now.minute ? '-' : '+';
    now.second = mark == '-' ? 59 : 0;
    now.minute = networkMinute;
    now.millisecond = 0;
    if (!clock_.setLocalTime(now)) {
        return;  // not allowed to set the clock: nothing changed
    }
    char text[16];
    std::snprintf(text, sizeof text, "(%c) %02d:%02d", mark, networkHour, networkMinute);
    notices_.showStatusText(text);
}

void ConnectionControl::onDtmfDigit(ChannelIndex channel, char digit) {
    raise(channel, DialogueEventKind::Digit, digit);
}

void ConnectionControl::onSupplementaryServiceResult(std::uint32_t address,
                                                     std::span<const std::uint8_t> parameter) {
    std::optional<ChannelIndex> channel = channels_.findChannelByPlci(address);
    if (!channel) {
        channel = channels_.findChannelByHeldCall(address & 0xFFFF);
    }
    if (!channel || parameter.size() < 2) {
        return;
    }
    const std::uint16_t function = static_cast<std::uint16_t>(parameter[0] | (parameter[1] << 8));
    // After the function: a structure whose first word is the reason.
    const unsigned reason = parameter.size() >= 5 && parameter[2] >= 2
                                ? static_cast<unsigned>(parameter[3] | (parameter[4] << 8))
                                : 0;
    if ((function == kFunctionHold && reason != 0) || function == kFunctionEct ||
        function == kFunctionThreePartyBegin || function == kFunctionSuspend) {
        raise(*channel, DialogueEventKind::FacilityResult, transfer::kResultService, reason);
    } else if (function == kFunctionRetrieve && reason == 0) {
        capi_.sender().connectB3(address);
    } else if (function == kFunctionRetrieve) {
        // The caller cannot be taken back: the call ends rather than staying on hold.
        capi_.sender().disconnect(address);
    }
}

void ConnectionControl::onVoiceData(ChannelIndex channel, std::span<const std::uint8_t> data) {
    streaming_.onVoiceData(channel, data);
}

// ---- Confirmations -----------------------------------------------------------------------

void ConnectionControl::onOutgoingCallConfirmed(ChannelIndex channel, std::uint32_t plci) {
    if (!channels_.isValid(channel) || !channels_[channel].inUse) {
        return;  // a message number that names no call of ours
    }
    ChannelRecord& record = channels_[channel];
    record.plci = plci;
    record.controller = controllerOf(plci);
    record.activeSide = true;
    raiseConnection(channel, ConnectionPhase::CallIndicated);
}

void ConnectionControl::onOutgoingCallFailed(ChannelIndex channel, unsigned info) {
    if (!channels_.isValid(channel) || !channels_[channel].inUse) {
        return;
    }
    if (channels_[channel].transferState == transfer::kPhaseDialling) {
        // The consultation call failed; the channel stays with the held caller.
        raise(channel, DialogueEventKind::FacilityResult, transfer::kResultConsultationFailed,
              info);
        return;
    }
    channels_[channel].activeSide = true;
    raiseConnection(channel, ConnectionPhase::CallIndicated);
    raiseConnection(channel, ConnectionPhase::Cleared);
    freeChannel(channel);
}

void ConnectionControl::onBlockConfirmed(ChannelIndex channel, std::uint16_t dataHandle) {
    streaming_.onBlockConfirmed(channel, dataHandle);
}

}  // namespace server
