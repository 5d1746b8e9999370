// What the simulated exchange presents to CAPI applications: controllers, options,
// version texts, registration limits and audio pacing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "capiserver/controller_profile.h"

namespace sim {

// The exchange is a remote CAPI server: it speaks the shared library's messages and codes
// as its own.
using namespace capiserver;

enum class AudioPacing { AsFastAsTaken, RealTime };

// The controller profile (controllers, channels, options, version texts, block limit) and
// what only the simulated network has.
struct ExchangeConfig : capiserver::ControllerProfile {
    ExchangeConfig() {
        manufacturer = "Telvanta isdnsim";
        serialNumber = "0000001";
    }

    std::uint32_t supportedServices = 0x0F;  // hold/retrieve, suspend, ECT, 3PTY
    // Facility errors: the reason a supplementary service reports, 0 for success.
    std::uint16_t holdReason = 0;
    std::uint16_t retrieveReason = 0;
    std::uint16_t suspendReason = 0;
    std::uint16_t transferReason = 0;    // ECT
    std::uint16_t conferenceReason = 0;  // 3PTY begin
    // Implicit call transfer: an application that clears its active call while it holds
    // another on the same controller leaves the two parties connected.
    bool implicitTransfer = false;
    AudioPacing pacing = AudioPacing::AsFastAsTaken;
    // Size of the blocks the network delivers to the application, capped at its
    // registered maximum.
    int deliveryBlockSize = 2048;
    // When not empty: every message both ways is written to this file.
    std::string traceFile;
    // When not empty: the audio each call received from the application is written to
    // <audioDirectory>/call<N>.pcm, a PCM file with the header "PCMa?????".
    std::string audioDirectory;
};

struct ConfigResult {
    bool ok = true;
    std::string error;  // German, with the line number, when not ok
};

// Reads "key = value" lines ('#' starts a comment) into config; unknown keys and bad
// values are errors. Keys: controllers, bchannels, dtmf, supplementary, services,
// version, manufacturer, serial, maxblocksize, pacing (realtime|fast), blocksize,
// trace, audiodir, holdreason, retrievereason, suspendreason, ectreason, 3ptyreason, ict.
[[nodiscard]] ConfigResult parseExchangeConfig(std::string_view text, ExchangeConfig& config);

}  // namespace sim
