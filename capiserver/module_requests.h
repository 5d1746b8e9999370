// The rcapi module's own requests: REGISTER and the GET_* queries on profile,
// manufacturer, version and serial number.
//
// They share the CAPI header shape, but carry 0xFF as subcommand byte of a request, which
// no CAPI message uses. Replies repeat the header with the CONF code; the client reads
// only the code and what follows the header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capiserver/controller_profile.h"

namespace capiserver {

enum class ModuleRequest { Register, Manufacturer, Version, SerialNumber, Profile };

// Which module request the body is; nullopt for CAPI messages and anything else.
std::optional<ModuleRequest> moduleRequestOf(std::string_view body);

struct Registration {
    std::uint16_t messageBufferSize = 0;
    std::uint16_t maxLogicalConnections = 0;
    std::uint16_t maxBDataBlocks = 0;
    std::uint16_t maxBDataLen = 0;
};

// Reads REGISTER_REQ; nullopt when the body is too short.
std::optional<Registration> parseRegistration(std::string_view body);

// 0 when the server accepts the registration, else the CAPI info code why not.
std::uint16_t registrationInfo(const Registration& registration, const ControllerProfile& config);

// REGISTER_CONF with the info code.
std::string registrationReply(std::uint16_t info);

// The reply body to a GET_* request, built from the configuration.
std::string informationReply(ModuleRequest request, std::string_view body,
                             const ControllerProfile& config);

}  // namespace capiserver
