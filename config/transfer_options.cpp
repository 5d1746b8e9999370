// Reading and writing the call transfer options.
#include "config/transfer_options.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/setting_text.h"
#include "platform/case_fold.h"

namespace config {
namespace {

bool sameWord(std::string_view left, std::string_view right) {
    return platform::foldCase(left) == platform::foldCase(right);
}

bool hasAll(int services, int bits) {
    return (services & bits) == bits;
}

}  // namespace

std::string_view techniqueValue(TransferTechnique technique) {
    switch (technique) {
        case TransferTechnique::ThreePartyOnline:
            return "3PTYONLINE";
        case TransferTechnique::ThreePartyDisconnect:
            return "3PTYDISCONNECT";
        case TransferTechnique::Implicit:
            return "ICT";
        case TransferTechnique::Explicit:
            return "ECT";
        case TransferTechnique::ExplicitInternal:
            return "ECTI";
        case TransferTechnique::Suspend:
            return "SUSPEND";
    }
    return "3PTYONLINE";
}

std::string_view failedTransferValue(FailedTransferAction action) {
    switch (action) {
        case FailedTransferAction::AnsweringMachine:
            return "Rec";
        case FailedTransferAction::VoiceMail:
            return "Mail";
        case FailedTransferAction::PreviousAnnouncement:
            return "PCM";
        case FailedTransferAction::HangUp:
            return "Hangup";
    }
    return "Hangup";
}

bool techniqueOffered(TransferTechnique technique, int services) {
    using settings::kServiceExplicitCallTransfer;
    using settings::kServiceHoldRetrieve;
    using settings::kServiceThreePartyConference;
    switch (technique) {
        case TransferTechnique::ThreePartyOnline:
        case TransferTechnique::ThreePartyDisconnect:
            return hasAll(services, kServiceHoldRetrieve | kServiceThreePartyConference);
        case TransferTechnique::Implicit:
            return hasAll(services, kServiceHoldRetrieve);
        case TransferTechnique::Explicit:
        case TransferTechnique::ExplicitInternal:
            return hasAll(services, kServiceHoldRetrieve | kServiceExplicitCallTransfer);
        case TransferTechnique::Suspend:
            return true;
    }
    return false;
}

TransferOptions readTransferOptions(const platform::ProfileFile& file) {
    TransferOptions values;
    const std::string technique =
        settings::readSetting(file, settings::capi::kCallTransferTechnique);
    for (TransferTechnique candidate : kTransferTechniques) {
        if (sameWord(technique, techniqueValue(candidate))) {
            values.technique = candidate;
        }
    }
    const std::string action = readConfigSetting(file, settings::common::kAfterLink);
    values.afterFailure = FailedTransferAction::HangUp;
    for (FailedTransferAction candidate : kFailedTransferActions) {
        if (sameWord(action, failedTransferValue(candidate))) {
            values.afterFailure = candidate;
        }
    }
    values.oneCallPerController = settings::readFlagSetting(file, settings::capi::kCallLimit);
    values.controllerServices =
        file.readInt(settings::kCapiServicesSection, settings::capiServicesKey(1), 0);
    return values;
}

bool writeTransferOptions(const platform::ProfileFile& file, const TransferOptions& values) {
    using settings::writeSetting;
    return writeSetting(file, settings::capi::kCallTransferTechnique,
                        techniqueValue(values.technique)) &&
           writeSetting(file, settings::common::kAfterLink,
                        failedTransferValue(values.afterFailure)) &&
           writeSetting(file, settings::capi::kCallLimit, flagText(values.oneCallPerController));
}

}  // namespace config
