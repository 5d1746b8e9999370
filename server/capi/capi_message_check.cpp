// The parameter layouts of the routed messages, walked as libcapi20's decoder walks them.
#include "capi_message_check.h"

#include <capiutils.h>

#include <string_view>

namespace server {
namespace {

constexpr std::size_t kCommandOffset = 4;
constexpr std::size_t kSubcommandOffset = 5;
constexpr std::uint8_t kEscapedLength = 0xFF;
// The structures the decoder reads inside a structure of structures (additional info: B
// channel information, keypad facility, user-user data, facility data array, sending
// complete).
constexpr int kNestedStructures = 5;

// One letter per parameter: 'd' dword, 'w' word, 'q' qword, 's' structure, 'm' structure of
// structures; empty for a message the dispatch does not route.
std::string_view layoutOf(std::uint8_t command, std::uint8_t subcommand) {
    if (subcommand == CAPI_IND) {
        switch (command) {
            case CAPI_CONNECT:
                return "dwsssssssm";
            case CAPI_CONNECT_ACTIVE:
                return "dsss";
            case CAPI_DISCONNECT:
                return "dw";
            case CAPI_INFO:
            case CAPI_FACILITY:
            case CAPI_DISCONNECT_B3:
                return "dws";
            case CAPI_CONNECT_B3:
            case CAPI_CONNECT_B3_ACTIVE:
                return "ds";
            case CAPI_DATA_B3:
                return "ddwwwq";
            default:
                return {};
        }
    }
    if (subcommand == CAPI_CONF) {
        switch (command) {
            case CAPI_CONNECT:
            case CAPI_DISCONNECT:
            case CAPI_CONNECT_B3:
            case CAPI_DISCONNECT_B3:
                return "dw";
            case CAPI_DATA_B3:
                return "dww";
            case CAPI_FACILITY:
                return "dwws";
            default:
                return {};
        }
    }
    return {};
}

class StructureWalk {
public:
    StructureWalk(const std::uint8_t* message, std::size_t length)
        : message_(message), length_(length) {}

    // Steps over a structure at the position; false when it does not end inside the message.
    // Beyond the message the decoder meets the zeros behind it: empty structures.
    bool structure() {
        if (position_ >= length_) {
            ++position_;
            return true;
        }
        std::size_t header = 1;
        std::size_t content = message_[position_];
        if (content == kEscapedLength) {
            header = 3;
            if (position_ + header > length_) {
                return false;
            }
            content = message_[position_ + 1] | (message_[position_ + 2] << 8);
        }
        position_ += header + content;
        return position_ <= length_;
    }

    // A structure of structures: the decoder steps into it unless it is empty.
    bool structureOfStructures() {
        if (position_ >= length_ || message_[position_] == 0) {
            ++position_;
            return true;
        }
        position_ += message_[position_] == kEscapedLength ? 3 : 1;
        for (int i = 0; i < kNestedStructures; ++i) {
            if (!structure()) {
                return false;
            }
        }
        return true;
    }

    void skip(std::size_t bytes) { position_ += bytes; }

private:
    const std::uint8_t* message_;
    std::size_t length_;
    std::size_t position_ = kMessageHeaderLength;
};

}  // namespace

bool isDecodableMessage(const std::uint8_t* message, std::size_t length) {
    if (length < kMessageHeaderLength || length > kLargestReceivedMessage) {
        return false;
    }
    const std::string_view layout = layoutOf(message[kCommandOffset], message[kSubcommandOffset]);
    if (layout.empty()) {
        return false;
    }
    StructureWalk walk(message, length);
    for (const char parameter : layout) {
        switch (parameter) {
            case 'w':
                walk.skip(2);
                break;
            case 'd':
                walk.skip(4);
                break;
            case 'q':
                walk.skip(8);
                break;
            case 's':
                if (!walk.structure()) {
                    return false;
                }
                break;
            default:
                if (!walk.structureOfStructures()) {
                    return false;
                }
                break;
        }
    }
    return true;
}

}  // namespace server
