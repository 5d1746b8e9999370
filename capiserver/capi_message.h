// One CAPI 2.0 message: decoding with strict checks against the message's parameter
// layout, and building messages parameter by parameter.
//
// Layout of every message: u16 total length, u16 ApplID, u8 command, u8 subcommand,
// u16 message number, then the parameters, all little-endian. A parameter is a word,
// a dword, a qword or a structure (one length byte, or 0xFF and a u16 length, then the
// content). DATA_B3_REQ and DATA_B3_IND carry their data right after the message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace capiserver {

struct CapiParameter {
    std::uint64_t number = 0;  // value of a word, dword or qword
    std::string bytes;         // content of a structure, without its length
};

struct CapiMessage {
    std::uint16_t length = 0;
    std::uint16_t applId = 0;
    std::uint8_t command = 0;
    std::uint8_t subcommand = 0;
    std::uint16_t number = 0;
    std::vector<CapiParameter> parameters;  // in the order of the layout
    std::string data;                       // the B3 data of DATA_B3_REQ/IND

    // The first parameter: controller, PLCI or NCCI.
    std::uint32_t address() const {
        return parameters.empty() ? 0 : static_cast<std::uint32_t>(parameters[0].number);
    }
    std::uint64_t word(std::size_t index) const { return parameters.at(index).number; }
    const std::string& structure(std::size_t index) const { return parameters.at(index).bytes; }
};

enum class DecodeError { None, TooShort, LengthMismatch, UnknownCommand, BadParameters, BadData };

struct DecodeResult {
    DecodeError error = DecodeError::None;
    CapiMessage message;  // header fields are filled whenever the header could be read
};

// Decodes a frame body. Parameters beyond the layout are ignored; missing ones are an
// error, as is a message length field that does not match the body.
DecodeResult decodeMessage(std::string_view body);

// The parameter layout of a command and subcommand: one letter per parameter,
// 'w' word, 'd' dword, 'q' qword, 's' structure; empty when the message is unknown.
std::string_view parameterLayout(std::uint8_t command, std::uint8_t subcommand);

// Readable name such as "CONNECT_IND", for traces and status texts.
std::string messageName(std::uint8_t command, std::uint8_t subcommand);

// Builds a message; finish() writes the length field.
class MessageBuilder {
public:
    MessageBuilder(std::uint16_t applId, std::uint8_t command, std::uint8_t subcommand,
                   std::uint16_t number);

    MessageBuilder& word(std::uint16_t value);
    MessageBuilder& dword(std::uint32_t value);
    MessageBuilder& qword(std::uint64_t value);
    // A structure with its length byte (escaped form above 254 bytes).
    MessageBuilder& structure(std::string_view content);
    // The message body; data is appended after the length-counted part.
    std::string finish(std::string_view data = {}) const;

private:
    std::string bytes_;
};

// CONNECT_IND of an incoming call: its PLCI and CIP value, the called and the calling party
// number (contents without their length byte), the other parameters empty.
std::string connectIndication(std::uint16_t applId, std::uint16_t number, std::uint32_t plci,
                              std::uint16_t cip, std::string_view called, std::string_view calling);

// The confirmation of a request: its address and info; DATA_B3_CONF also echoes the data
// handle and FACILITY_CONF the selector (zero when the request lacked them).
std::string confirmationOf(const CapiMessage& request, std::uint16_t applId, std::uint32_t address,
                           std::uint16_t infoCode);

// FACILITY_CONF to a FACILITY_REQ: the request's address, the info, the request's selector and
// the selector's own confirmation parameter.
std::string facilityConfirmation(const CapiMessage& request, std::uint16_t applId,
                                 std::uint16_t infoCode, std::string_view parameter);
// A supplementary service's parameter: the function (word), then structure{content}.
std::string serviceParameter(std::uint16_t function, std::string_view content);
// A word as its two bytes.
std::string wordBytes(std::uint16_t value);

// Little-endian helpers over a byte string.
std::uint16_t readWord(std::string_view bytes, std::size_t offset);
std::uint32_t readDword(std::string_view bytes, std::size_t offset);
void appendWord(std::string& bytes, std::uint16_t value);
void appendDword(std::string& bytes, std::uint32_t value);
// A structure with its length byte, as it appears inside a message.
std::string encodeStructure(std::string_view content);
// Reads a structure inside another structure's content; nullopt when it does not fit.
std::optional<std::string> readStructure(std::string_view bytes, std::size_t& offset);

}  // namespace capiserver
