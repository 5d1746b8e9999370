// Which received messages may be handed to libcapi20's decoder.
//
// capi_message2cmsg decodes a message through its table of parameter layouts: it reads
// through a null layout for a command it does not know, and follows every structure's length
// byte (or escaped 16-bit length) without looking at the message's end. A message from a broken
// remote CAPI server could so make the library read far beyond its buffer. Only the messages
// the dispatch routes are taken, and only when every structure the decoder steps over, nested
// ones included, ends inside the message.
#pragma once

#include <cstddef>
#include <cstdint>

namespace server {

// The largest message taken: libcapi20's receive buffers hold at least this much.
inline constexpr std::size_t kLargestReceivedMessage = 2048;
inline constexpr std::size_t kMessageHeaderLength = 8;
// How far the decoder reads past the end of a message that lacks parameters: the fixed
// fields and one length byte per structure of the longest layout.
inline constexpr std::size_t kDecoderOverrun = 64;

// `message` holds at least the `length` bytes its length field gives.
bool isDecodableMessage(const std::uint8_t* message, std::size_t length);

}  // namespace server
