// Answers to the rcapi module's REGISTER and GET_* requests.
#include "capiserver/module_requests.h"

#include "capiserver/capi_codes.h"
#include "capiserver/capi_message.h"

namespace capiserver {

namespace {

// This byte marks module requests and their replies in byte 5, where CAPI messages keep their
// subcommand.
constexpr std::uint8_t kModuleSubcommand = 0xFF;
// Parameters start after the eight header bytes: length, ApplID, command, subcommand and message
// number.
constexpr std::size_t kParameterOffset = 8;
// Every profile reply carries exactly 64 profile bytes, zero-padded, whether or not the controller
// is known.
constexpr std::size_t kProfileSize = 64;
// B1 HDLC and transparent, B2 X.75 and transparent, B3 transparent.
constexpr std::uint32_t kB1Support = 0x03;
constexpr std::uint32_t kB2Support = 0x03;
constexpr std::uint32_t kB3Support = 0x01;
// CAPI allows at most seven outstanding data blocks per connection.
constexpr std::uint16_t kMaxDataBlocks = 7;
// This is the smallest maxBDataLen a registration may ask for; config.maxBlockSize is the upper
// bound.
constexpr std::uint16_t kMinBlockSize = 128;

// Maps each request to its command byte. moduleRequestOf matches bodies against these same values,
// so both stay in step. The final 0 is reached only for a value outside the enum.
std::uint8_t requestCode(ModuleRequest request) {
    switch (request) {
        case ModuleRequest::Register:
            return 0xF2;
        case ModuleRequest::Manufacturer:
            return 0xFA;
        case ModuleRequest::Version:
            return 0xFC;
        case ModuleRequest::SerialNumber:
            return 0xFE;
        case ModuleRequest::Profile:
            return 0xE0;
    }
    return 0;
}

std::string replyHeader(ModuleRequest request) {
    std::string header(kParameterOffset, '\0');
    // The reply's command byte is the request's plus one, so 0xF2 becomes 0xF3. All other header
    // bytes, the length field included, stay zero.
    header[4] = static_cast<char>(requestCode(request) + 1);
    header[5] = static_cast<char>(kModuleSubcommand);
    return header;
}

// Text in a zero-padded field of fixed size; the client forces the last byte to zero.
std::string fixedText(std::string_view text, std::size_t size) {
    // Keeps at most size-1 characters so a zero always ends the field. A 10-character serial
    // number in the 8-byte field keeps only its first 7.
    std::string field(text.substr(0, size - 1));
    field.resize(size, '\0');
    return field;
}

std::string profileBytes(std::uint32_t controller, const ControllerProfile& config) {
    std::string profile;
    appendWord(profile, static_cast<std::uint16_t>(config.controllers));
    // Controller 0 asks only for the number of controllers, so the rest of the 64 bytes stays
    // zero.
    if (controller == 0) {
        profile.resize(kProfileSize, '\0');
        return profile;
    }
    // The layout is two words and four dwords, 20 bytes, then padded to 64.
    appendWord(profile, static_cast<std::uint16_t>(config.bChannels));
    appendDword(profile, config.globalOptions);
    appendDword(profile, kB1Support);
    appendDword(profile, kB2Support);
    appendDword(profile, kB3Support);
    profile.resize(kProfileSize, '\0');
    return profile;
}

std::string profileReply(std::string_view body, const ControllerProfile& config) {
    std::string reply = replyHeader(ModuleRequest::Profile);
    const std::uint32_t controller =
        body.size() >= kParameterOffset + 4 ? readDword(body, kParameterOffset) : 0xFFFFFFFF;
    // Controller 0 is the count query and controllers run from 1 to config.controllers. With 2
    // controllers, 0, 1 and 2 succeed, and 3 is refused with zeroed profile bytes.
    const bool known = controller <= static_cast<std::uint32_t>(config.controllers);
    appendWord(reply, known ? info::kSuccess : info::kIllegalIdentifier);
    reply += known ? profileBytes(controller, config) : std::string(kProfileSize, '\0');
    return reply;
}

}  // namespace

std::optional<ModuleRequest> moduleRequestOf(std::string_view body) {
    // Byte 4 is the command and byte 5 the subcommand. A body shorter than a header is never a
    // module request.
    if (body.size() < kParameterOffset || static_cast<std::uint8_t>(body[5]) != kModuleSubcommand) {
        return std::nullopt;
    }
    for (const ModuleRequest request :
         {ModuleRequest::Register, ModuleRequest::Manufacturer, ModuleRequest::Version,
          ModuleRequest::SerialNumber, ModuleRequest::Profile}) {
        if (static_cast<std::uint8_t>(body[4]) == requestCode(request)) {
            return request;
        }
    }
    return std::nullopt;
}

std::optional<Registration> parseRegistration(std::string_view body) {
    // The four words sit at offsets 12 to 19, after the header and the four bytes at offset 8, so
    // 20 bytes are needed.
    if (body.size() < kParameterOffset + 12) {
        return std::nullopt;
    }
    Registration registration;
    registration.messageBufferSize = readWord(body, 12);
    registration.maxLogicalConnections = readWord(body, 14);
    registration.maxBDataBlocks = readWord(body, 16);
    registration.maxBDataLen = readWord(body, 18);
    return registration;
}

std::uint16_t registrationInfo(const Registration& registration, const ControllerProfile& config) {
    // The checks run in this order, so a request with zero connections and a bad block size
    // reports the connection error.
    if (registration.maxLogicalConnections == 0) {
        return info::kRegisterConnections;
    }
    // maxBDataBlocks must be 1 to 7, and maxBDataLen 128 to config.maxBlockSize. With the default
    // 2048, a request for 4096-byte blocks is refused.
    if (registration.maxBDataBlocks == 0 || registration.maxBDataBlocks > kMaxDataBlocks ||
        registration.maxBDataLen < kMinBlockSize ||
        registration.maxBDataLen > config.maxBlockSize) {
        return info::kRegisterBlockSize;
    }
    return info::kSuccess;
}

std::string registrationReply(std::uint16_t infoCode) {
    std::string reply = replyHeader(ModuleRequest::Register);
    appendWord(reply, infoCode);
    return reply;
}

std::string informationReply(ModuleRequest request, std::string_view body,
                             const ControllerProfile& config) {
    std::string reply = replyHeader(request);
    switch (request) {
        case ModuleRequest::Manufacturer:
            // Each information reply puts a length byte before its fixed-size content: 64 text
            // bytes, four dwords (16 bytes), or 8 text bytes.
            reply.push_back(64);
            reply += fixedText(config.manufacturer, 64);
            break;
        case ModuleRequest::Version:
            reply.push_back(16);
            appendDword(reply, config.capiMajor);
            appendDword(reply, config.capiMinor);
            appendDword(reply, config.manufacturerMajor);
            appendDword(reply, config.manufacturerMinor);
            break;
        case ModuleRequest::SerialNumber:
            reply.push_back(8);
            reply += fixedText(config.serialNumber, 8);
            break;
        case ModuleRequest::Profile:
            return profileReply(body, config);
        // REGISTER is not answered through this path: reaching here gives REGISTER_CONF with the
        // illegal-command info.
        case ModuleRequest::Register:
            return registrationReply(info::kIllegalCommand);
    }
    return reply;
}

}  // namespace capiserver
