// Bounded reading of CAPI structures.
#include "capi_structure.h"

#include <algorithm>

namespace server {
namespace {

constexpr std::uint8_t kEscapedLength = 0xFF;  // a 16-bit length follows

}  // namespace

// With a length byte of 0xFF and fewer than 3 bytes available, nothing is returned. Otherwise the
// 16-bit length is read low byte first, and the content is cut to the bytes left after the length
// field.
std::span<const std::uint8_t> structureContent(const std::uint8_t* structure,
                                               std::size_t available) {
    if (structure == nullptr || available == 0) {
        return {};
    }
    std::size_t length = structure[0];
    std::size_t offset = 1;
    if (length == kEscapedLength) {
        if (available < 3) {
            return {};
        }
        length = static_cast<std::size_t>(structure[1] | (structure[2] << 8));
        offset = 3;
    }
    return {structure + offset, std::min(length, available - offset)};
}

}  // namespace server
