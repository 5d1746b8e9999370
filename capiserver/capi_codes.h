// CAPI 2.0 command, subcommand, info and reason values a remote CAPI server speaks.
#pragma once

#include <cstdint>

namespace capiserver {

namespace command {
inline constexpr std::uint8_t kAlert = 0x01;
inline constexpr std::uint8_t kConnect = 0x02;
inline constexpr std::uint8_t kConnectActive = 0x03;
inline constexpr std::uint8_t kDisconnect = 0x04;
inline constexpr std::uint8_t kListen = 0x05;
inline constexpr std::uint8_t kInfo = 0x08;
inline constexpr std::uint8_t kSelectBProtocol = 0x41;
inline constexpr std::uint8_t kFacility = 0x80;
inline constexpr std::uint8_t kConnectB3 = 0x82;
inline constexpr std::uint8_t kConnectB3Active = 0x83;
inline constexpr std::uint8_t kDisconnectB3 = 0x84;
inline constexpr std::uint8_t kDataB3 = 0x86;
inline constexpr std::uint8_t kResetB3 = 0x87;
inline constexpr std::uint8_t kConnectB3T90Active = 0x88;
inline constexpr std::uint8_t kManufacturer = 0xFF;
}  // namespace command

namespace subcommand {
inline constexpr std::uint8_t kRequest = 0x80;
inline constexpr std::uint8_t kConfirmation = 0x81;
inline constexpr std::uint8_t kIndication = 0x82;
inline constexpr std::uint8_t kResponse = 0x83;
}  // namespace subcommand

// Info values of confirmations (CAPI 2.0, chapter 5 "Info").
namespace info {
inline constexpr std::uint16_t kSuccess = 0x0000;
inline constexpr std::uint16_t kRegisterBlockSize = 0x1002;
inline constexpr std::uint16_t kRegisterConnections = 0x1005;
inline constexpr std::uint16_t kIllegalCommand = 0x1102;
inline constexpr std::uint16_t kQueueFull = 0x1103;
inline constexpr std::uint16_t kNotInThisState = 0x2001;
inline constexpr std::uint16_t kIllegalIdentifier = 0x2002;
inline constexpr std::uint16_t kOutOfPlci = 0x2003;
inline constexpr std::uint16_t kOutOfNcci = 0x2004;
inline constexpr std::uint16_t kIllegalParameterCoding = 0x2007;
inline constexpr std::uint16_t kB1NotSupported = 0x3001;
inline constexpr std::uint16_t kB2NotSupported = 0x3002;
inline constexpr std::uint16_t kB3NotSupported = 0x3003;
inline constexpr std::uint16_t kCipUnknown = 0x3009;
inline constexpr std::uint16_t kFacilityNotSupported = 0x300B;
inline constexpr std::uint16_t kDataLengthNotSupported = 0x300C;
inline constexpr std::uint16_t kServiceNotSupported = 0x300E;
}  // namespace info

// Reasons of DISCONNECT_IND: 0x34xx carries the network's cause value with its extension
// bit, so cause 16 "normal call clearing" is 0x3490.
namespace reason {
inline constexpr std::uint16_t kLocalClearing = 0x0000;
inline constexpr std::uint16_t kNormalClearing = 0x3490;
inline constexpr std::uint16_t kUserBusy = 0x34BB;
inline constexpr std::uint16_t kCallRejected = 0x3495;
inline constexpr std::uint16_t kFacilityNotSubscribed = 0x34B2;
inline constexpr std::uint16_t kInvalidNumber = 0x349C;
inline constexpr std::uint16_t kNoChannel = 0x34A2;
inline constexpr std::uint16_t kIncompatibleDestination = 0x34D8;
}  // namespace reason

// Facility selectors and the supplementary-service functions of selector 3.
namespace facility {
inline constexpr std::uint16_t kDtmf = 1;
inline constexpr std::uint16_t kSupplementaryServices = 3;
inline constexpr std::uint16_t kDtmfStartListen = 1;
inline constexpr std::uint16_t kDtmfStopListen = 2;
inline constexpr std::uint16_t kGetSupportedServices = 0;
inline constexpr std::uint16_t kHold = 2;
inline constexpr std::uint16_t kRetrieve = 3;
inline constexpr std::uint16_t kSuspend = 4;
inline constexpr std::uint16_t kExplicitCallTransfer = 6;
inline constexpr std::uint16_t kThreePartyBegin = 7;
// Bits of the supported-services mask (GET_SUPPORTED_SERVICES).
inline constexpr std::uint32_t kHoldRetrieveService = 0x01;
inline constexpr std::uint32_t kSuspendResumeService = 0x02;
inline constexpr std::uint32_t kExplicitCallTransferService = 0x04;
inline constexpr std::uint32_t kThreePartyService = 0x08;
}  // namespace facility

// Global options of a controller profile.
namespace options {
inline constexpr std::uint32_t kDtmf = 0x08;
inline constexpr std::uint32_t kSupplementaryServices = 0x10;
}  // namespace options

// Info mask bit for date and time, and the info number of the date/time element.
inline constexpr std::uint32_t kInfoMaskDateTime = 0x02;
inline constexpr std::uint16_t kInfoNumberDateTime = 0x29;

}  // namespace capiserver
