// Decoding and building CAPI 2.0 messages.
#include "capiserver/capi_message.h"

#include <array>
#include <cstdio>

#include "capiserver/capi_codes.h"

namespace capiserver {

namespace {

struct LayoutEntry {
    std::uint8_t command;
    std::uint8_t subcommand;
    const char* name;
    const char* layout;
};

using namespace command;
using namespace subcommand;

// Parameters of each message as CAPI 2.0 lists them.
constexpr std::array kLayouts = {
    LayoutEntry{kAlert, kRequest, "ALERT_REQ", "ds"},
    LayoutEntry{kAlert, kConfirmation, "ALERT_CONF", "dw"},
    LayoutEntry{kConnect, kRequest, "CONNECT_REQ", "dwsssssssss"},
    LayoutEntry{kConnect, kConfirmation, "CONNECT_CONF", "dw"},
    LayoutEntry{kConnect, kIndication, "CONNECT_IND", "dwssssssss"},
    LayoutEntry{kConnect, kResponse, "CONNECT_RESP", "dwsssss"},
    LayoutEntry{kConnectActive, kIndication, "CONNECT_ACTIVE_IND", "dsss"},
    LayoutEntry{kConnectActive, kResponse, "CONNECT_ACTIVE_RESP", "d"},
    LayoutEntry{kDisconnect, kRequest, "DISCONNECT_REQ", "ds"},
    LayoutEntry{kDisconnect, kConfirmation, "DISCONNECT_CONF", "dw"},
    LayoutEntry{kDisconnect, kIndication, "DISCONNECT_IND", "dw"},
    LayoutEntry{kDisconnect, kResponse, "DISCONNECT_RESP", "d"},
    LayoutEntry{kListen, kRequest, "LISTEN_REQ", "ddddss"},
    LayoutEntry{kListen, kConfirmation, "LISTEN_CONF", "dw"},
    LayoutEntry{kInfo, kRequest, "INFO_REQ", "dss"},
    LayoutEntry{kInfo, kConfirmation, "INFO_CONF", "dw"},
    LayoutEntry{kInfo, kIndication, "INFO_IND", "dws"},
    LayoutEntry{kInfo, kResponse, "INFO_RESP", "d"},
    LayoutEntry{kSelectBProtocol, kRequest, "SELECT_B_PROTOCOL_REQ", "ds"},
    LayoutEntry{kSelectBProtocol, kConfirmation, "SELECT_B_PROTOCOL_CONF", "dw"},
    LayoutEntry{kFacility, kRequest, "FACILITY_REQ", "dws"},
    LayoutEntry{kFacility, kConfirmation, "FACILITY_CONF", "dwws"},
    LayoutEntry{kFacility, kIndication, "FACILITY_IND", "dws"},
    LayoutEntry{kFacility, kResponse, "FACILITY_RESP", "dws"},
    LayoutEntry{kConnectB3, kRequest, "CONNECT_B3_REQ", "ds"},
    LayoutEntry{kConnectB3, kConfirmation, "CONNECT_B3_CONF", "dw"},
    LayoutEntry{kConnectB3, kIndication, "CONNECT_B3_IND", "ds"},
    LayoutEntry{kConnectB3, kResponse, "CONNECT_B3_RESP", "dws"},
    LayoutEntry{kConnectB3Active, kIndication, "CONNECT_B3_ACTIVE_IND", "ds"},
    LayoutEntry{kConnectB3Active, kResponse, "CONNECT_B3_ACTIVE_RESP", "d"},
    LayoutEntry{kConnectB3T90Active, kIndication, "CONNECT_B3_T90_ACTIVE_IND", "ds"},
    LayoutEntry{kConnectB3T90Active, kResponse, "CONNECT_B3_T90_ACTIVE_RESP", "d"},
    LayoutEntry{kDisconnectB3, kRequest, "DISCONNECT_B3_REQ", "ds"},
    LayoutEntry{kDisconnectB3, kConfirmation, "DISCONNECT_B3_CONF", "dw"},
    LayoutEntry{kDisconnectB3, kIndication, "DISCONNECT_B3_IND", "dws"},
    LayoutEntry{kDisconnectB3, kResponse, "DISCONNECT_B3_RESP", "d"},
    LayoutEntry{kDataB3, kRequest, "DATA_B3_REQ", "ddwww"},
    LayoutEntry{kDataB3, kConfirmation, "DATA_B3_CONF", "dww"},
    LayoutEntry{kDataB3, kIndication, "DATA_B3_IND", "ddwww"},
    LayoutEntry{kDataB3, kResponse, "DATA_B3_RESP", "dw"},
    LayoutEntry{kResetB3, kRequest, "RESET_B3_REQ", "ds"},
    LayoutEntry{kResetB3, kConfirmation, "RESET_B3_CONF", "dw"},
    LayoutEntry{kResetB3, kIndication, "RESET_B3_IND", "ds"},
    LayoutEntry{kResetB3, kResponse, "RESET_B3_RESP", "d"},
    LayoutEntry{kManufacturer, kRequest, "MANUFACTURER_REQ", "dd"},
    LayoutEntry{kManufacturer, kConfirmation, "MANUFACTURER_CONF", "dd"},
    LayoutEntry{kManufacturer, kIndication, "MANUFACTURER_IND", "dd"},
    LayoutEntry{kManufacturer, kResponse, "MANUFACTURER_RESP", "dd"},
};

const LayoutEntry* findLayout(std::uint8_t commandCode, std::uint8_t subcommandCode) {
    for (const LayoutEntry& entry : kLayouts) {
        if (entry.command == commandCode && entry.subcommand == subcommandCode) {
            return &entry;
        }
    }
    return nullptr;
}

// Reads one parameter of the given kind at offset within limit; false when it does not fit.
bool readParameter(std::string_view bytes, std::size_t limit, char kind, std::size_t& offset,
                   CapiParameter& parameter) {
    const std::size_t width = kind == 'w' ? 2 : kind == 'd' ? 4 : kind == 'q' ? 8 : 0;
    if (width > 0) {
        if (offset + width > limit) {
            return false;
        }
        for (std::size_t i = 0; i < width; ++i) {
            parameter.number |=
                static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i]))
                << (8 * i);
        }
        offset += width;
        return true;
    }
    std::optional<std::string> content = readStructure(bytes.substr(0, limit), offset);
    if (!content) {
        return false;
    }
    parameter.bytes = std::move(*content);
    return true;
}

bool isDataMessage(const CapiMessage& message) {
    return message.command == kDataB3 &&
           (message.subcommand == kRequest || message.subcommand == kIndication);
}

}  // namespace

std::uint16_t readWord(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

std::uint32_t readDword(std::string_view bytes, std::size_t offset) {
    return readWord(bytes, offset) |
           (static_cast<std::uint32_t>(readWord(bytes, offset + 2)) << 16);
}

void appendWord(std::string& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

void appendDword(std::string& bytes, std::uint32_t value) {
    appendWord(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    appendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

std::string encodeStructure(std::string_view content) {
    std::string bytes;
    if (content.size() < 0xFF) {
        bytes.push_back(static_cast<char>(content.size()));
    } else {
        bytes.push_back(static_cast<char>(0xFF));
        appendWord(bytes, static_cast<std::uint16_t>(content.size()));
    }
    bytes.append(content);
    return bytes;
}

std::optional<std::string> readStructure(std::string_view bytes, std::size_t& offset) {
    if (offset >= bytes.size()) {
        return std::nullopt;
    }
    std::size_t position = offset + 1;
    std::size_t length = static_cast<unsigned char>(bytes[offset]);
    if (length == 0xFF) {
        if (position + 2 > bytes.size()) {
            return std::nullopt;
        }
        length = readWord(bytes, position);
        position += 2;
    }
    if (position + length > bytes.size()) {
        return std::nullopt;
    }
    offset = position + length;
    return std::string(bytes.substr(position, length));
}

std::string_view parameterLayout(std::uint8_t commandCode, std::uint8_t subcommandCode) {
    const LayoutEntry* entry = findLayout(commandCode, subcommandCode);
    return entry != nullptr ? entry->layout : "";
}

std::string messageName(std::uint8_t commandCode, std::uint8_t subcommandCode) {
    if (const LayoutEntry* entry = findLayout(commandCode, subcommandCode)) {
        return entry->name;
    }
    char text[32];
    std::snprintf(text, sizeof text, "MESSAGE_%02X_%02X", commandCode, subcommandCode);
    return text;
}

DecodeResult decodeMessage(std::string_view body) {
    DecodeResult result;
    CapiMessage& message = result.message;
    if (body.size() < 8) {
        result.error = DecodeError::TooShort;
        return result;
    }
    message.length = readWord(body, 0);
    message.applId = readWord(body, 2);
    message.command = static_cast<std::uint8_t>(body[4]);
    message.subcommand = static_cast<std::uint8_t>(body[5]);
    message.number = readWord(body, 6);
    const std::string_view layout = parameterLayout(message.command, message.subcommand);
    if (layout.empty()) {
        result.error = DecodeError::UnknownCommand;
        return result;
    }
    // Only the data messages carry bytes beyond the length field.
    if (message.length < 12 || message.length > body.size() ||
        (message.length != body.size() && !isDataMessage(message))) {
        result.error = DecodeError::LengthMismatch;
        return result;
    }
    std::size_t offset = 8;
    for (const char kind : layout) {
        CapiParameter parameter;
        if (!readParameter(body, message.length, kind, offset, parameter)) {
            result.error = DecodeError::BadParameters;
            return result;
        }
        message.parameters.push_back(std::move(parameter));
    }
    if (isDataMessage(message)) {
        // The data follows the message; a 64-bit data pointer is the client's address and
        // says nothing about where the bytes are on this connection.
        const std::size_t dataLength = message.word(2);
        if (message.length + dataLength != body.size()) {
            result.error = DecodeError::BadData;
            return result;
        }
        message.data.assign(body.substr(message.length));
    }
    return result;
}

MessageBuilder::MessageBuilder(std::uint16_t applId, std::uint8_t commandCode,
                               std::uint8_t subcommandCode, std::uint16_t number) {
    appendWord(bytes_, 0);
    appendWord(bytes_, applId);
    bytes_.push_back(static_cast<char>(commandCode));
    bytes_.push_back(static_cast<char>(subcommandCode));
    appendWord(bytes_, number);
}

MessageBuilder& MessageBuilder::word(std::uint16_t value) {
    appendWord(bytes_, value);
    return *this;
}

MessageBuilder& MessageBuilder::dword(std::uint32_t value) {
    appendDword(bytes_, value);
    return *this;
}

MessageBuilder& MessageBuilder::qword(std::uint64_t value) {
    appendDword(bytes_, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    appendDword(bytes_, static_cast<std::uint32_t>(value >> 32));
    return *this;
}

MessageBuilder& MessageBuilder::structure(std::string_view content) {
    bytes_.append(encodeStructure(content));
    return *this;
}

std::string MessageBuilder::finish(std::string_view data) const {
    std::string body = bytes_;
    body[0] = static_cast<char>(body.size() & 0xFF);
    body[1] = static_cast<char>(body.size() >> 8);
    body.append(data);
    return body;
}

std::string connectIndication(std::uint16_t applId, std::uint16_t number, std::uint32_t plci,
                              std::uint16_t cip, std::string_view called,
                              std::string_view calling) {
    return MessageBuilder(applId, command::kConnect, subcommand::kIndication, number)
        .dword(plci)
        .word(cip)
        .structure(called)
        .structure(calling)
        .structure({})  // called party subaddress
        .structure({})  // calling party subaddress
        .structure({})  // BC
        .structure({})  // LLC
        .structure({})  // HLC
        .structure({})  // additional info
        .finish();
}

std::string confirmationOf(const CapiMessage& request, std::uint16_t applId, std::uint32_t address,
                           std::uint16_t infoCode) {
    const auto parameter = [&](std::size_t index) {
        return static_cast<std::uint16_t>(index < request.parameters.size() ? request.word(index)
                                                                            : 0);
    };
    MessageBuilder confirmation(applId, request.command, subcommand::kConfirmation, request.number);
    confirmation.dword(address);
    if (request.command == command::kDataB3) {
        confirmation.word(parameter(3)).word(infoCode);
    } else if (request.command == command::kFacility) {
        confirmation.word(infoCode).word(parameter(1)).structure({});
    } else {
        confirmation.word(infoCode);
    }
    return confirmation.finish();
}

std::string facilityConfirmation(const CapiMessage& request, std::uint16_t applId,
                                 std::uint16_t infoCode, std::string_view parameter) {
    return MessageBuilder(applId, command::kFacility, subcommand::kConfirmation, request.number)
        .dword(request.address())
        .word(infoCode)
        .word(static_cast<std::uint16_t>(request.word(1)))
        .structure(parameter)
        .finish();
}

std::string serviceParameter(std::uint16_t function, std::string_view content) {
    return wordBytes(function) + encodeStructure(content);
}

std::string wordBytes(std::uint16_t value) {
    std::string bytes;
    appendWord(bytes, value);
    return bytes;
}

}  // namespace capiserver
