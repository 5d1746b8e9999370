// The steps of a transfer, its fall-backs and the entries it leaves in the activity list.
#include "call_transfer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "platform/case_insensitive_path.h"
#include "platform/logger.h"
#include "platform/text_format.h"
#include "server/capi/capi_texts.h"
#include "server/channel/transfer_codes.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/dial_rules.h"

namespace server {
namespace {

using namespace transfer;

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::uint32_t techniqueFor(const std::string& setting, std::size_t targetLength) {
    if (setting == "ECT") {
        return kTechniqueExplicit;
    }
    if (setting == "ECTI") {
        return kTechniqueExplicitOfHeld;
    }
    if (setting == "ICT") {
        return kTechniqueImplicit;
    }
    if (setting == "SUSPEND" && targetLength < CallTransfer::kParkTargetBelow) {
        return kTechniquePark;
    }
    return kTechniqueThreeParty;  // 3PTYONLINE, 3PTYDISCONNECT, SUSPEND to a long target
}

std::string causeText(unsigned cause) {
    return platform::formatText("%04X(%s)", cause, std::string(capiInfoText(cause)).c_str());
}

}  // namespace

// ---- Entry -------------------------------------------------------------------------------

void CallTransfer::setTarget(ChannelIndex channel, std::string_view number, DialogueState origin) {
    ChannelRecord& r = dialogue_.record(channel);
    r.targetNumber = std::string(number.substr(0, kMaxTargetLength));
    r.returnState = origin;
    r.transferTechnique = kTechniqueNone;
    r.transferState = kPhaseIdle;
    r.transferByte = kConferenceNone;
}

void CallTransfer::connectOnward(ChannelIndex channel, std::string_view number,
                                 DialogueState origin) {
    setTarget(channel, number, origin);
    dialogue_.enterState(channel, DialogueState::ConnectingOnward);
}

void CallTransfer::connectAfterWait(ChannelIndex channel, std::string_view number,
                                    DialogueState origin) {
    setTarget(channel, number, origin);
    dialogue_.changeState(channel, DialogueState::ConnectingOnward);
    dialogue_.record(channel).step = TransferStep::DialTarget;
    begin(channel);
}

void CallTransfer::start(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.transferTechnique = kTechniqueNone;
    r.transferState = kPhaseIdle;
    r.transferByte = kConferenceNone;
    if (r.targetNumber.empty()) {
        // Nowhere to connect to (a profile or menu without a number): say so and go back.
        dialogue_.returnToCaller(channel, CallerDialogue::kServiceNotOfferedPrompt);
        return;
    }
    if (r.targetNumber.find('*') != std::string::npos) {
        r.step = TransferStep::CompleteNumber;
        r.digits.clear();
        dialogue_.playPrompt(channel, "telnr.pcm", IfMissing::Continue, PromptKind::System);
        return;
    }
    playWait(channel);
}

void CallTransfer::playWait(ChannelIndex channel) {
    dialogue_.record(channel).step = TransferStep::DialTarget;
    playOrGoOn(channel, "wait.pcm");
}

void CallTransfer::playOrGoOn(ChannelIndex channel, std::string_view prompt) {
    if (!dialogue_.playPrompt(channel, prompt, IfMissing::Continue, PromptKind::System)) {
        dialogue_.raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void CallTransfer::hangUp(ChannelIndex channel) {
    dialogue_.services().line.hangUp(channel);
}

std::string CallTransfer::techniqueSetting() const {
    return upperCase(settings::readSetting(dialogue_.services().settingsFile,
                                           settings::capi::kCallTransferTechnique));
}

// ---- Events ------------------------------------------------------------------------------

void CallTransfer::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            start(channel);
            break;
        case DialogueEventKind::Digit:
            typedDigit(channel, static_cast<char>(event.argument));
            break;
        case DialogueEventKind::PlaybackEnded:
            playbackEnded(channel);
            break;
        case DialogueEventKind::Timer:
            timer(channel);
            break;
        case DialogueEventKind::FacilityResult:
            facilityResult(channel, event.argument, event.info);
            break;
        default:
            break;
    }
}

void CallTransfer::typedDigit(ChannelIndex channel, char digit) {
    ChannelRecord& r = dialogue_.record(channel);
    if (isStep(r.step, TransferStep::CompleteNumber)) {
        dialogue_.stopPlayback(channel);
        if (digit == '*') {
            dialogue_.returnToCaller(channel, std::nullopt);
        } else if (digit == '#') {
            if (!r.digits.empty()) {
                numberComplete(channel);
            }
        } else {
            r.digits += digit;
            if (r.digits.size() > kMaxTypedDigits) {
                numberComplete(channel);
            }
        }
        return;
    }
    // While the caller is held, the keys come from the target's line; they must not send
    // the target into the announcement while the caller waits on hold.
    if (r.transferByte == kConferenceStays || r.transferTechnique != kTechniqueNone) {
        return;
    }
    if (digit == '*' || digit == '#') {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
    }
}

void CallTransfer::numberComplete(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const DialogueServices& services = dialogue_.services();
    const DialDecision decision = checkDialRules(
        openLinkFile(services.programDirectory),
        std::string_view(r.targetNumber).substr(0, r.targetNumber.find('*')), r.digits,
        settings::readSetting(services.settingsFile, settings::namesLibrary::kOutsideLinePrefix));
    if (decision.refusal) {
        refuse(channel, decision);
        return;
    }
    r.targetNumber = decision.number.substr(0, kMaxTargetLength);
    playWait(channel);
}

void CallTransfer::refuse(ChannelIndex channel, const DialDecision& decision) {
    dialogue_.addActivity(channel, ">!", dialRefusalEntry(decision));
    platform::log(platform::LogLevel::Warning, "transfer",
                  "channel " + std::to_string(channel) + ": " + decision.number +
                      " typed by the caller, not dialled: " +
                      std::string(dialRefusalText(*decision.refusal)));
    dialogue_.returnToCaller(channel, "pwerr.pcm");
}

void CallTransfer::playbackEnded(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    if (r.transferState == kPhaseConnected) {
        joinByTechnique(channel);
    } else if (isStep(r.step, TransferStep::ErrorPlayed)) {
        fallBack(channel);
    } else if (isStep(r.step, TransferStep::DialTarget) && r.transferTechnique == kTechniqueNone) {
        begin(channel);
    }
}

void CallTransfer::begin(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const DialogueServices& services = dialogue_.services();
    if (r.returnState != DialogueState::CallBack) {
        services.callLog.logIncomingCall(channel, CallKind::ConnectedOnward);
    }
    r.transferError = 0;
    r.transferTechnique = techniqueFor(techniqueSetting(), r.targetNumber.size());
    if (r.transferTechnique == kTechniquePark) {
        r.transferState = kPhaseParkRequested;
        services.line.parkCall(channel, r.targetNumber);
    } else {
        r.transferState = kPhaseHoldRequested;
        services.line.holdCall(channel);
    }
}

void CallTransfer::timer(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    if (r.transferState == kPhaseDialling) {
        // The target does not answer: the cleared consultation call takes the caller back.
        dialogue_.stopTimer(channel);
        hangUp(channel);
    } else if (r.transferState == kPhaseConnected) {
        const DialogueServices& services = dialogue_.services();
        if (platform::resolveExistingPath(services.programDirectory + "INTERN/TVINFO.PCM")) {
            playOrGoOn(channel, "INFO.PCM");
        } else {
            dialogue_.raise(channel, DialogueEventKind::PlaybackEnded);
        }
    }
}

void CallTransfer::facilityResult(ChannelIndex channel, int result, unsigned info) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (result) {
        case kResultCallerVoiceCleared:
            if (r.transferState == kPhaseHoldRequested) {
                r.transferState = kPhaseDialling;
                r.transferByte = kConferenceSettingUp;
                const int seconds =
                    std::max(0, std::atoi(settings::readSetting(dialogue_.services().settingsFile,
                                                                settings::common::kVoiceCallWait)
                                              .c_str()));
                dialogue_.startTimer(channel, static_cast<std::uint32_t>(seconds) * 1000);
                const unsigned placed =
                    dialogue_.services().line.placeConsultationCall(channel, r.targetNumber);
                if (placed != 0) {
                    consultationFailed(channel, placed);
                }
            }
            break;
        case kResultConsultationVoiceCleared:
            if (r.transferState == kPhaseConnected) {
                consultationVoiceCleared(channel);
            }
            break;
        case kResultService:
            if (info == 0) {
                succeeded(channel);
            } else {
                failed(channel, info);
            }
            break;
        case kResultConsultationFailed:
            consultationFailed(channel, info);
            break;
        default:
            break;
    }
}

// ---- Joining the calls -------------------------------------------------------------------

void CallTransfer::joinByTechnique(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    switch (r.transferTechnique) {
        case kTechniqueImplicit:
            // The exchange joins the held caller with the target when the server leaves.
            r.transferState = kPhaseDone;
            hangUp(channel);
            dialogue_.addActivity(channel, ">_", r.targetNumber + ": ok");
            break;
        case kTechniqueThreeParty:
            dialogue_.services().line.joinHeldCall(channel, JoinCalls::ThreeParty);
            dialogue_.stopTimer(channel);
            break;
        case kTechniqueExplicit:
        case kTechniqueExplicitOfHeld:
            // ECT follows once the consultation call's voice connection is cleared.
            hangUp(channel);
            break;
        default:
            break;
    }
}

void CallTransfer::consultationVoiceCleared(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    dialogue_.services().line.joinHeldCall(channel, r.transferTechnique == kTechniqueExplicitOfHeld
                                                        ? JoinCalls::ExplicitFromHeld
                                                        : JoinCalls::Explicit);
    dialogue_.stopTimer(channel);
}

void CallTransfer::succeeded(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    dialogue_.addActivity(channel, ">_", r.targetNumber + ": ok");
    r.transferState = kPhaseDone;
    if (r.onwardConnectTick == 0) {  // a parked call had no consultation call
        r.onwardConnectTick = std::max<std::uint64_t>(dialogue_.services().clock.tickCount(), 1);
        r.onwardConnectTime = dialogue_.services().clock.localTime();
    }
    const std::string setting = techniqueSetting();
    if (setting == "3PTYDISCONNECT") {
        hangUp(channel);  // the caller and the target stay connected
    } else if (setting == "3PTYONLINE" || setting == "SUSPEND") {
        r.transferByte = kConferenceStays;
    }
}

void CallTransfer::failed(ChannelIndex channel, unsigned info) {
    ChannelRecord& r = dialogue_.record(channel);
    const bool holdRefused = r.transferState == kPhaseHoldRequested;
    r.transferTechnique = kTechniqueNone;
    r.transferError = info;
    dialogue_.services().notices.showStatusText(causeText(info));
    platform::log(
        platform::LogLevel::Warning, "transfer",
        "channel " + std::to_string(channel) + ": " + r.targetNumber + ": " + causeText(info));
    if (holdRefused) {
        dialogue_.addActivity(channel, ">!", r.targetNumber + ": Hold-Fehler " + causeText(info));
        r.transferState = kPhaseIdle;
        dialogue_.returnToAnnouncement(channel, CallerDialogue::kServiceNotOfferedPrompt);
        return;
    }
    dialogue_.addActivity(channel, ">!", r.targetNumber + ": Fehler " + causeText(info));
    hangUp(channel);
}

// ---- Taking the caller back --------------------------------------------------------------

void CallTransfer::consultationFailed(ChannelIndex channel, unsigned cause) {
    ChannelRecord& r = dialogue_.record(channel);
    const bool ringing = r.timerMs != 0;
    dialogue_.stopTimer(channel);
    r.transferTechnique = kTechniqueTargetFailed;
    r.transferState = kPhaseRetrieving;
    r.transferError = ringing ? cause : 0;
    r.resultCode = r.transferError;  // what the call-back's dial log reports of the target
    dialogue_.services().line.retrieveHeldCall(channel);
    dialogue_.services().notices.showStatusText(causeText(r.transferError));
    platform::log(platform::LogLevel::Info, "transfer",
                  "channel " + std::to_string(channel) + ": " + r.targetNumber +
                      " not reached: " + causeText(cause));
    dialogue_.addActivity(channel, ">!", r.targetNumber + ":Fehler " + causeText(r.transferError));
}

bool CallTransfer::onConnected(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    if (r.transferTechnique == kTechniqueNone) {
        return false;
    }
    if (r.transferTechnique == kTechniqueTargetFailed) {
        callerBack(channel);
        return true;
    }
    // The consultation call: the target answered.
    r.onwardConnectTick = std::max<std::uint64_t>(dialogue_.services().clock.tickCount(), 1);
    r.onwardConnectTime = dialogue_.services().clock.localTime();
    r.transferState = kPhaseConnected;
    dialogue_.stopTimer(channel);
    dialogue_.raise(channel, DialogueEventKind::Timer);
    return true;
}

void CallTransfer::callerBack(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    dialogue_.changeState(channel, DialogueState::ConnectingOnward);
    r.transferState = kPhaseIdle;
    r.transferTechnique = kTechniqueNone;
    r.transferByte = kConferenceNone;
    r.step = TransferStep::ErrorPlayed;
    if (r.returnState == DialogueState::CallBack) {
        dialogue_.services().callJobs.callBackTargetUnreachable(channel);
    }
    playOrGoOn(channel, CallerDialogue::kServiceNotOfferedPrompt);
}

void CallTransfer::fallBack(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const DialogueServices& services = dialogue_.services();
    dialogue_.stopTimer(channel);
    if (r.returnState == DialogueState::CallBack) {
        dialogue_.changeState(channel, DialogueState::CallBack);
        r.step = CallBackStep::TargetUnreachable;
        dialogue_.playPrompt(channel, "retry.pcm", IfMissing::Continue, PromptKind::System);
        return;
    }
    const std::string afterLink =
        upperCase(settings::readSetting(services.settingsFile, settings::common::kAfterLink));
    switch (afterLink.empty() ? '\0' : afterLink.front()) {
        case 'M':
            if (const std::optional<std::string> user =
                    services.users.userAtTelephone(r.targetNumber)) {
                dialogue_.changeState(channel, DialogueState::MessageForUser);
                r.digits = *user;
                r.nextPrompt = "tnx.pcm";
                r.step = MessageForUserStep::Prompt;
                playOrGoOn(channel, "msg.pcm");
            } else {
                dialogue_.returnToCaller(channel, std::nullopt);
            }
            break;
        case 'P':
            dialogue_.returnToCaller(channel, std::nullopt);
            break;
        case 'R':
            dialogue_.changeState(channel, DialogueState::Announcement);
            r.step = AnnouncementStep::StartAnnouncement;
            r.callProfile.afterAnnouncement = 1;
            playOrGoOn(channel, "msg.pcm");
            break;
        case 'H':
            hangUp(channel);
            break;
        default:
            break;
    }
}

}  // namespace server
