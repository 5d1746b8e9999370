// Reading CAPI structures: a length byte (or 0xFF and a 16-bit length) and the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace server {

// The content of the structure at `structure`, where `available` bytes remain in the
// message from the length byte on. A length that runs past the message is cut at its end,
// so a malformed message cannot make a reader go beyond it. Null gives nothing.
std::span<const std::uint8_t> structureContent(const std::uint8_t* structure,
                                               std::size_t available);

}  // namespace server
