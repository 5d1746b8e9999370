// The codes of a channel's transfer fields: the technique that connects the caller onward,
// the phase the transfer has reached, the conference byte, and the results the connection
// control reports to the transfer as FacilityResult events.
#pragma once

#include <cstdint>

namespace server::transfer {

// transferTechnique: how the caller is connected onward.
inline constexpr std::uint32_t kTechniqueNone = 0;
inline constexpr std::uint32_t kTechniqueTargetFailed = 3;  // the caller is being taken back
inline constexpr std::uint32_t kTechniquePark = 4;          // SUSPEND to a short target
inline constexpr std::uint32_t kTechniqueExplicit = 6;      // ECT
inline constexpr std::uint32_t kTechniqueThreeParty = 7;    // 3PTY, and SUSPEND to a long target
inline constexpr std::uint32_t kTechniqueExplicitOfHeld =
    0x1006;                                                  // ECTI, addressed to the held call
inline constexpr std::uint32_t kTechniqueImplicit = 0xFFFF;  // ICT: the server hangs up

// transferState: the phase of the transfer.
inline constexpr std::uint32_t kPhaseIdle = 0;
inline constexpr std::uint32_t kPhaseHoldRequested = 1;
inline constexpr std::uint32_t kPhaseDialling = 2;   // the consultation call is dialled
inline constexpr std::uint32_t kPhaseConnected = 3;  // the consultation call is connected
inline constexpr std::uint32_t kPhaseDone = 4;
inline constexpr std::uint32_t kPhaseRetrieving = 5;  // the caller is taken back
inline constexpr std::uint32_t kPhaseParkRequested = 6;

// transferByte: whether the server is or stays in a conference.
inline constexpr std::uint8_t kConferenceNone = 0;
inline constexpr std::uint8_t kConferenceSettingUp = 1;  // the consultation call is set up
inline constexpr std::uint8_t kConferenceStays = 2;      // the caller was connected onward
                                                         // and the server stays in the call

// The argument of a FacilityResult event.
inline constexpr int kResultCallerVoiceCleared = 1;  // hold done: the caller's voice is gone
inline constexpr int kResultService = 2;             // a supplementary service answered
inline constexpr int kResultConsultationFailed = 3;  // the consultation call was cleared
inline constexpr int kResultConsultationVoiceCleared = 4;

// Whether a cleared voice connection of the channel is the transfer's business.
inline bool clearsVoiceForTransfer(std::uint32_t technique) {
    return technique == kTechniqueExplicit || technique == kTechniqueThreeParty ||
           technique == kTechniqueExplicitOfHeld || technique == kTechniqueImplicit;
}

}  // namespace server::transfer
