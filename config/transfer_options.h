// The call transfer options: the technique in "CAPI" "CallTransferTechnik", what follows a
// failed transfer in "Common" "AfterLink" and "CAPI" "CallLimit", as the dialog
// "Vermittlungs-Optionen" edits them, and which techniques controller 1 offers.
#pragma once

#include <array>
#include <string_view>

#include "platform/profile_file.h"

namespace config {

enum class TransferTechnique {
    ThreePartyOnline,      // "3PTYONLINE"
    ThreePartyDisconnect,  // "3PTYDISCONNECT"
    Implicit,              // "ICT"
    Explicit,              // "ECT"
    ExplicitInternal,      // "ECTI"
    Suspend,               // "SUSPEND"
};

inline constexpr std::array kTransferTechniques = {
    TransferTechnique::ThreePartyOnline, TransferTechnique::ThreePartyDisconnect,
    TransferTechnique::Implicit,         TransferTechnique::Explicit,
    TransferTechnique::ExplicitInternal, TransferTechnique::Suspend,
};

enum class FailedTransferAction {
    AnsweringMachine,      // "Rec"
    VoiceMail,             // "Mail"
    PreviousAnnouncement,  // "PCM"
    HangUp,                // "Hangup"
};

inline constexpr std::array kFailedTransferActions = {
    FailedTransferAction::AnsweringMachine,
    FailedTransferAction::VoiceMail,
    FailedTransferAction::PreviousAnnouncement,
    FailedTransferAction::HangUp,
};

struct TransferOptions {
    TransferTechnique technique = TransferTechnique::ThreePartyOnline;
    FailedTransferAction afterFailure = FailedTransferAction::AnsweringMachine;
    bool oneCallPerController = false;  // "CallLimit"
    int controllerServices = 0;         // "CAPI-Services" "1" (read only)
};

std::string_view techniqueValue(TransferTechnique technique);
std::string_view failedTransferValue(FailedTransferAction action);

// Does a controller with these supplementary services (the bit mask of "CAPI-Services")
// offer the technique? Parking needs no service.
bool techniqueOffered(TransferTechnique technique, int controllerServices);

// A missing or unknown technique reads as "3PTYONLINE"; a missing follow-up as "Rec", an
// unknown one as "Hangup".
TransferOptions readTransferOptions(const platform::ProfileFile& settingsFile);

[[nodiscard]] bool writeTransferOptions(const platform::ProfileFile& settingsFile,
                                        const TransferOptions& values);

}  // namespace config
