// The network behind the simulated controller: calling parties, answering parties, their
// audio and DTMF, and the end of calls.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

#include "capiserver/capi_codes.h"
#include "pcmconv/pcm_file_header.h"
#include "sim/exchange.h"

namespace sim {

namespace {

using namespace command;
using namespace subcommand;

bool onlyDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::chrono::microseconds playingTime(std::size_t bytes) {
    return std::chrono::microseconds(bytes * 1'000'000 / kLineBytesPerSecond);
}

Outcome failed(std::string text) {
    return {false, std::move(text)};
}

}  // namespace

int Exchange::placeCall(const IncomingCall& incoming, std::string& error) {
    if (!validController(static_cast<std::uint32_t>(incoming.controller))) {
        error = "Controller " + std::to_string(incoming.controller) + " gibt es nicht";
        return 0;
    }
    if (!onlyDigits(incoming.from) || !onlyDigits(incoming.to) || incoming.to.empty()) {
        error = "Rufnummern dürfen nur Ziffern enthalten, die gerufene Nummer darf nicht leer sein";
        return 0;
    }
    if (incoming.cip > 28) {
        error = "CIP-Wert " + std::to_string(incoming.cip) + " ist ungültig (0 bis 28)";
        return 0;
    }
    forgetOldCalls();
    auto created = std::make_unique<NetworkCall>();
    NetworkCall& call = *created;
    call.number = nextCallNumber_++;
    call.direction = CallDirection::Incoming;
    call.controller = incoming.controller;
    call.cip = incoming.cip;
    call.calledNumber = incoming.to;
    call.presentation = incoming.presentation;
    std::string_view digits = incoming.from;
    std::uint8_t typeAndPlan = 0x01;  // unknown type, ISDN numbering plan
    if (digits.starts_with("00")) {
        typeAndPlan = 0x11;  // international
        digits.remove_prefix(2);
    } else if (digits.starts_with("0")) {
        typeAndPlan = 0x21;  // national
        digits.remove_prefix(1);
    }
    call.callingTypeAndPlan = incoming.typeAndPlan.value_or(typeAndPlan);
    call.callingNumber = std::string(digits);
    const bool channelAvailable = channelFree(call.controller);
    calls_[call.number] = std::move(created);

    Application* listener = nullptr;
    for (auto& [connection, application] : applications_) {
        const auto listen = application.listens.find(call.controller);
        if (listen != application.listens.end() &&
            (listen->second.cipMask & ((1u << call.cip) | 1u)) != 0) {
            listener = &application;
            break;
        }
    }
    if (listener == nullptr || !channelAvailable || allocatePlci(call.controller) == 0) {
        call.reason = listener == nullptr ? reason::kIncompatibleDestination : reason::kNoChannel;
        call.state = CallState::Cleared;
        trace_.note(-1, "Anruf " + std::to_string(call.number) + " nicht zugestellt");
        return call.number;
    }
    offerCall(call, *listener);
    if (incoming.hangUpAfterMilliseconds >= 0) {
        scheduleFor(call.number, std::chrono::milliseconds(incoming.hangUpAfterMilliseconds),
                    [this](NetworkCall& caller) {
                        if (caller.state != CallState::Cleared &&
                            caller.state != CallState::Disconnecting) {
                            caller.reason = reason::kNormalClearing;
                            indicateDisconnect(caller, reason::kNormalClearing);
                        }
                    });
    }
    return call.number;
}

void Exchange::offerCall(NetworkCall& call, Application& application) {
    call.plci = allocatePlci(call.controller);
    call.connection = application.connection;
    call.state = CallState::Offered;
    std::string called(1, static_cast<char>(0x80));
    called += call.calledNumber;
    std::string calling;
    if (!call.callingNumber.empty()) {
        calling.push_back(static_cast<char>(call.callingTypeAndPlan));
        calling.push_back(static_cast<char>(call.presentation));
        calling += call.callingNumber;
    }
    send(application,
         capiserver::connectIndication(application.applId, nextNumber(application), call.plci,
                                       call.cip, called, calling),
         &call);
}

void Exchange::applyAnswerPolicy(NetworkCall& call, bool channelAvailable) {
    if (!channelAvailable || call.calledNumber.empty()) {
        call.reason = channelAvailable ? reason::kInvalidNumber : reason::kNoChannel;
        indicateDisconnect(call, call.reason);
        return;
    }
    const auto found = policies_.find(call.calledNumber);
    const AnswerPolicy& policy = found != policies_.end() ? found->second : defaultPolicy_;
    switch (policy.kind) {
        case AnswerPolicy::Kind::RefuseServices:
        case AnswerPolicy::Kind::Answer:
            scheduleFor(call.number, std::chrono::milliseconds(policy.answerAfterMilliseconds),
                        [this](NetworkCall& answered) { answerCall(answered.number); });
            return;
        case AnswerPolicy::Kind::Ring:
            return;
        case AnswerPolicy::Kind::Busy:
        case AnswerPolicy::Kind::Unreachable:
        case AnswerPolicy::Kind::Reject:
            call.reason = policy.cause;
            indicateDisconnect(call, policy.cause);
            return;
    }
}

void Exchange::answerCall(int number) {
    NetworkCall* call = findCall(number);
    if (call == nullptr || call->state != CallState::Dialling) {
        return;
    }
    call->state = CallState::Connecting;
    indicateConnectActive(*call);
}

std::string Exchange::dateTimeElement() const {
    const platform::LocalTime now = clock_.localTime();
    return {static_cast<char>(now.year % 100), static_cast<char>(now.month),
            static_cast<char>(now.day), static_cast<char>(now.hour), static_cast<char>(now.minute)};
}

void Exchange::indicateConnectActive(NetworkCall& call) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr) {
        return;
    }
    const auto listen = application->listens.find(call.controller);
    if (listen != application->listens.end() &&
        (listen->second.infoMask & kInfoMaskDateTime) != 0) {
        send(*application,
             MessageBuilder(application->applId, kInfo, kIndication, nextNumber(*application))
                 .dword(call.plci)
                 .word(kInfoNumberDateTime)
                 .structure(dateTimeElement())
                 .finish(),
             &call);
    }
    send(*application,
         MessageBuilder(application->applId, kConnectActive, kIndication, nextNumber(*application))
             .dword(call.plci)
             .structure({})
             .structure({})
             .structure({})
             .finish(),
         &call);
}

void Exchange::indicateConnectB3(NetworkCall& call) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr) {
        return;
    }
    call.ncci = allocateNcci(call);
    call.b3 = B3State::Indicated;
    send(*application,
         MessageBuilder(application->applId, kConnectB3, kIndication, nextNumber(*application))
             .dword(call.ncci)
             .structure({})
             .finish(),
         &call);
}

void Exchange::indicateDisconnectB3(NetworkCall& call) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr || call.b3 == B3State::None || call.b3 == B3State::Disconnecting) {
        return;
    }
    call.b3 = B3State::Disconnecting;
    send(*application,
         MessageBuilder(application->applId, kDisconnectB3, kIndication, nextNumber(*application))
             .dword(call.ncci)
             .word(0)
             .structure({})
             .finish(),
         &call);
}

void Exchange::indicateDisconnect(NetworkCall& call, std::uint16_t reasonCode) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr) {
        releaseCall(call);
        return;
    }
    indicateDisconnectB3(call);
    call.state = CallState::Disconnecting;
    call.pendingAudio.clear();
    call.audioAfterHearing.clear();
    send(*application,
         MessageBuilder(application->applId, kDisconnect, kIndication, nextNumber(*application))
             .dword(call.plci)
             .word(reasonCode)
             .finish(),
         &call);
}

void Exchange::releaseCall(NetworkCall& call) {
    call.state = CallState::Cleared;
    call.b3 = B3State::None;
    call.ncci = 0;
    call.pendingAudio.clear();
    call.audioAfterHearing.clear();
    call.unansweredIndications.clear();
    call.unconfirmedRequests = 0;
}

bool Exchange::isPlaying(const NetworkCall& call) const {
    return !call.pendingAudio.empty() || !call.unansweredIndications.empty();
}

void Exchange::deliverAudio(NetworkCall& call) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr || call.b3 != B3State::Active) {
        return;
    }
    const bool realTime = config_.pacing == AudioPacing::RealTime;
    const std::size_t blockSize =
        std::min<std::size_t>(config_.deliveryBlockSize, application->maxBDataLen);
    while (call.unansweredIndications.size() < application->maxBDataBlocks) {
        const SteadyTime now = std::chrono::steady_clock::now();
        if (realTime && now < call.nextDelivery) {
            if (!call.deliveryScheduled) {
                call.deliveryScheduled = true;
                scheduleFor(
                    call.number,
                    std::chrono::duration_cast<std::chrono::milliseconds>(call.nextDelivery - now) +
                        std::chrono::milliseconds(1),
                    [this](NetworkCall& paced) {
                        paced.deliveryScheduled = false;
                        deliverAudio(paced);
                    });
            }
            return;
        }
        std::string block;
        if (!call.pendingAudio.empty()) {
            block = call.pendingAudio.substr(0, blockSize);
            call.pendingAudio.erase(0, block.size());
        } else if (realTime) {
            // A B channel never falls silent: the card delivers what the line carries.
            block = silentBytes(blockSize);
        } else {
            break;
        }
        std::uint16_t handle = call.nextDataHandle;
        while (call.unansweredIndications.contains(handle)) {
            ++handle;
        }
        call.nextDataHandle = static_cast<std::uint16_t>(handle + 1);
        call.unansweredIndications[handle] = block.size();
        if (realTime) {
            call.nextDelivery = std::max(call.nextDelivery, now - playingTime(blockSize)) +
                                playingTime(block.size());
        }
        send(*application,
             MessageBuilder(application->applId, kDataB3, kIndication, nextNumber(*application))
                 .dword(call.ncci)
                 .dword(0)
                 .word(static_cast<std::uint16_t>(block.size()))
                 .word(handle)
                 .word(0)
                 .finish(block),
             &call);
    }
    finishPlayback(call);
}

void Exchange::finishPlayback(NetworkCall& call) {
    if (call.hangUpWhenPlayed && !isPlaying(call)) {
        call.hangUpWhenPlayed = false;
        call.reason = call.hangUpCause;
        indicateDisconnect(call, call.hangUpCause);
    }
}

void Exchange::storeReceivedAudio(NetworkCall& call, std::string_view data) {
    // An application that never stops sending must not exhaust memory: beyond the limit
    // only the audio file keeps growing.
    constexpr std::size_t kMaxRecordedBytes = 64 * 1024 * 1024;  // over two hours of audio
    if (call.receivedAudio.size() + data.size() <= kMaxRecordedBytes) {
        call.receivedAudio.append(data);
    }
    if (config_.audioDirectory.empty()) {
        return;
    }
    const std::string path =
        config_.audioDirectory + "/call" + std::to_string(call.number) + ".pcm";
    // The first block of a call starts the file afresh, so a file left by an earlier run
    // of the exchange does not get mixed in.
    const bool fresh = !call.audioFileStarted;
    call.audioFileStarted = true;
    std::ofstream file(path, std::ios::binary | (fresh ? std::ios::trunc : std::ios::app));
    if (fresh) {
        // Every reader of the system's PCM files skips a 9-byte header.
        file << pcmconv::pcmFileHeader(pcmconv::kUnknownSender);
    }
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void Exchange::deliverControllerDigits(NetworkCall& call, std::string digits,
                                       int spacingMilliseconds) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr || digits.empty()) {
        return;
    }
    send(*application,
         MessageBuilder(application->applId, kFacility, kIndication, nextNumber(*application))
             .dword(call.plci)
             .word(facility::kDtmf)
             .structure(digits.substr(0, 1))
             .finish(),
         &call);
    if (digits.size() > 1) {
        scheduleFor(call.number, std::chrono::milliseconds(spacingMilliseconds),
                    [this, rest = digits.substr(1), spacingMilliseconds](NetworkCall& later) {
                        if (later.state == CallState::Active && later.dtmfListening) {
                            deliverControllerDigits(later, rest, spacingMilliseconds);
                        }
                    });
    }
}

Outcome Exchange::playAudio(int number, std::string line) {
    NetworkCall* call = findCall(number);
    if (call == nullptr) {
        return failed("Anruf " + std::to_string(number) + " gibt es nicht");
    }
    NetworkCall* partner = call->joinedWith != 0 ? findCall(call->joinedWith) : nullptr;
    const bool withApplication =
        call->state == CallState::Active || call->state == CallState::Connecting;
    if (!withApplication && partner == nullptr) {
        return failed("Anruf " + std::to_string(number) + " ist nicht verbunden");
    }
    if (partner != nullptr) {
        // Joined parties hear each other, with or without the application in the call.
        partner->heardFromPartner += line;
    }
    if (withApplication) {
        call->pendingAudio += line;
        deliverAudio(*call);
    }
    return {};
}

Outcome Exchange::playAudioAfterHearing(int number, std::size_t heardBytes, std::string line) {
    NetworkCall* call = findCall(number);
    if (call == nullptr) {
        return failed("Anruf " + std::to_string(number) + " gibt es nicht");
    }
    if (call->state == CallState::Cleared || call->state == CallState::Disconnecting) {
        return failed("Anruf " + std::to_string(number) + " ist schon beendet");
    }
    if (call->receivedAudio.size() >= heardBytes) {
        return playAudio(number, std::move(line));
    }
    call->audioAfterHearing = std::move(line);
    call->heardBeforeAudio = heardBytes;
    return {};
}

void Exchange::startAudioAfterHearing(NetworkCall& call) {
    if (call.audioAfterHearing.empty() || call.receivedAudio.size() < call.heardBeforeAudio) {
        return;
    }
    [[maybe_unused]] const Outcome started =
        playAudio(call.number, std::exchange(call.audioAfterHearing, {}));
}

Outcome Exchange::sendDtmf(int number, std::string_view digits, DtmfPath path,
                           const ToneShape& shape) {
    NetworkCall* call = findCall(number);
    if (call == nullptr) {
        return failed("Anruf " + std::to_string(number) + " gibt es nicht");
    }
    if (call->state != CallState::Active) {
        return failed("Anruf " + std::to_string(number) + " ist nicht verbunden");
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDtmfDigit)) {
        return failed("ungültige DTMF-Ziffern \"" + std::string(digits) +
                      "\" (erlaubt: 0-9 * # A-D)");
    }
    const bool controller =
        path == DtmfPath::Controller || (path == DtmfPath::Automatic && call->dtmfListening);
    if (!controller) {
        return playAudio(number, *dtmfTones(digits, shape));
    }
    if (!call->dtmfListening) {
        return failed("die DTMF-Erkennung des Controllers ist für Anruf " + std::to_string(number) +
                      " nicht eingeschaltet");
    }
    const int spacing = config_.pacing == AudioPacing::RealTime
                            ? shape.toneMilliseconds + shape.gapMilliseconds
                            : 0;
    deliverControllerDigits(*call, std::string(digits), spacing);
    return {};
}

Outcome Exchange::hangUp(int number, std::uint16_t cause) {
    NetworkCall* call = findCall(number);
    if (call == nullptr) {
        return failed("Anruf " + std::to_string(number) + " gibt es nicht");
    }
    if (call->state == CallState::Cleared || call->state == CallState::Disconnecting) {
        return failed("Anruf " + std::to_string(number) + " ist schon beendet");
    }
    call->reason = cause;
    indicateDisconnect(*call, cause);
    return {};
}

Outcome Exchange::hangUpAfterAudio(int number, std::uint16_t cause) {
    NetworkCall* call = findCall(number);
    if (call == nullptr || !isPlaying(*call)) {
        return hangUp(number, cause);
    }
    call->hangUpWhenPlayed = true;
    call->hangUpCause = cause;
    return {};
}

void Exchange::setAnswerPolicy(const std::string& number, const AnswerPolicy& policy) {
    policies_[number] = policy;
}

bool Exchange::isListening(int controller) const {
    return std::any_of(applications_.begin(), applications_.end(), [&](const auto& entry) {
        const auto listen = entry.second.listens.find(controller);
        return listen != entry.second.listens.end() && listen->second.cipMask != 0;
    });
}

std::string Exchange::statusText() const {
    std::string text = "applications " + std::to_string(applications_.size()) + ", listening";
    for (int controller = 1; controller <= config_.controllers; ++controller) {
        text += " " + std::to_string(controller) + (isListening(controller) ? ":yes" : ":no");
    }
    text += ", violations " + std::to_string(violations_.size()) + ", unanswered indications " +
            std::to_string(unansweredIndications().size()) + "\n";
    for (const auto& [number, call] : calls_) {
        char line[256];
        std::snprintf(
            line, sizeof line,
            "%d %s %s -> %s state %s b3 %s reason %04X received %zu pending %zu%s%s%s\n", number,
            call->direction == CallDirection::Incoming ? "in" : "out",
            call->callingNumber.empty() ? "-" : call->callingNumber.c_str(),
            call->calledNumber.empty() ? "-" : call->calledNumber.c_str(),
            callStateName(call->state), b3StateName(call->b3), call->reason,
            call->receivedAudio.size(), call->pendingAudio.size(),
            call->joinedWith != 0 ? (" joined " + std::to_string(call->joinedWith)).c_str() : "",
            call->parkedAs.empty() ? "" : (" parked " + call->parkedAs).c_str(),
            call->transferredBy.empty() ? "" : (" by " + call->transferredBy).c_str());
        text += line;
    }
    return text;
}

}  // namespace sim
