// Splitting and building rcapi frames.
#include "capiserver/frame_reader.h"

#include <algorithm>

namespace capiserver {

FrameReader::Status FrameReader::next(std::string& body) {
    if (broken_) {
        return Status::Broken;
    }
    // An oversized frame may arrive over several appends, so skipRemaining_ carries what is still
    // to drop. For example, a 5000-byte frame with 3000 bytes buffered leaves 2000 to drop from
    // later input.
    if (skipRemaining_ > 0) {
        const std::size_t skipped = std::min(skipRemaining_, buffer_.size());
        buffer_.erase(0, skipped);
        skipRemaining_ -= skipped;
        if (skipRemaining_ > 0) {
            return Status::Incomplete;
        }
    }
    if (buffer_.size() < 2) {
        return Status::Incomplete;
    }
    const std::size_t length =
        (static_cast<unsigned char>(buffer_[0]) << 8) | static_cast<unsigned char>(buffer_[1]);
    // Any length under 10 cannot hold the two length bytes plus a CAPI header. Setting the flag
    // also makes append discard all later input.
    if (length < 2 + kMessageHeaderSize) {
        broken_ = true;
        buffer_.clear();
        return Status::Broken;
    }
    const std::size_t bodySize = length - 2;
    if (bodySize > kMaxFrameBody) {
        // The count includes the two length bytes, so the whole frame is dropped, prefix and all.
        skipRemaining_ = length;
        const std::size_t skipped = std::min(skipRemaining_, buffer_.size());
        buffer_.erase(0, skipped);
        skipRemaining_ -= skipped;
        return Status::Oversized;
    }
    if (buffer_.size() < length) {
        return Status::Incomplete;
    }
    body.assign(buffer_, 2, bodySize);
    buffer_.erase(0, length);
    return Status::Frame;
}

std::string encodeFrame(std::string_view body) {
    const std::size_t length = body.size() + 2;
    std::string frame;
    frame.reserve(length);
    // A 10-byte body gives length 12, written as the bytes 00 0C.
    frame.push_back(static_cast<char>((length >> 8) & 0xFF));
    frame.push_back(static_cast<char>(length & 0xFF));
    frame.append(body);
    return frame;
}

}  // namespace capiserver
