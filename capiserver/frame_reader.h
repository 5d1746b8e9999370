// Splits the byte stream of one rcapi connection into frames.
//
// On the stream each frame is a 16-bit big-endian length N that counts itself, then a
// body of N-2 bytes. A body shorter than a CAPI header cannot be a frame: the stream has
// lost its framing and nothing after it can be trusted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace capiserver {

// The largest body the client's receive buffer holds; longer frames are skipped.
inline constexpr std::size_t kMaxFrameBody = 4096;
// The CAPI message header every body starts with.
inline constexpr std::size_t kMessageHeaderSize = 8;

class FrameReader {
public:
    enum class Status { Incomplete, Frame, Oversized, Broken };

    // Bytes after a broken length are dropped: they can never become frames.
    void append(std::string_view bytes) {
        if (!broken_) {
            buffer_.append(bytes);
        }
    }
    // Takes the next frame out of the buffer. Frame writes its body; Oversized means a
    // frame longer than kMaxFrameBody was skipped; Broken means the length field is
    // impossible and the reader stops.
    Status next(std::string& body);

private:
    std::string buffer_;
    std::size_t skipRemaining_ = 0;
    bool broken_ = false;
};

// Prefixes a body with its big-endian frame length.
std::string encodeFrame(std::string_view body);

}  // namespace capiserver
