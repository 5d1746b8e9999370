// Bit order of the B channel's A-law.
#include "sipgw/line_audio.h"

#include <span>

#include "pcmconv/line_coding.h"

namespace sipgw {

namespace {

// Both directions share this helper: the result starts as zero bytes of the input's length, and
// reverseBlock fills it from the input.
std::string reversed(std::string_view bytes) {
    std::string result(bytes.size(), '\0');
    pcmconv::reverseBlock(
        std::span(reinterpret_cast<std::uint8_t*>(result.data()), result.size()),
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return result;
}

}  // namespace

std::string lineToWire(std::string_view line) {
    return reversed(line);
}

std::string wireToLine(std::string_view wire) {
    return reversed(wire);
}

}  // namespace sipgw
