// Slot bookkeeping of the send buffers.
#include "send_ring.h"

#include <algorithm>
#include <new>

namespace server {

bool SendRing::allocate(int blocks, int blockLength) {
    release();
    if (blocks < 1 || blocks > kSlots || blockLength < 1) {
        return false;
    }
    try {
        for (int slot = 0; slot < blocks; ++slot) {
            buffers_[static_cast<std::size_t>(slot)].assign(static_cast<std::size_t>(blockLength),
                                                            0);
        }
    } catch (const std::bad_alloc&) {
        release();
        return false;
    }
    blocks_ = blocks;
    blockLength_ = blockLength;
    clear();
    return true;
}

void SendRing::release() {
    for (std::vector<std::uint8_t>& buffer : buffers_) {
        std::vector<std::uint8_t>().swap(buffer);
    }
    blocks_ = 0;
    blockLength_ = 0;
    clear();
}

void SendRing::clear() {
    writeIndex_ = 0;
    confirmIndex_ = 0;
    outstanding_ = 0;
}

bool SendRing::hasRoomFor(std::size_t length) const {
    const std::size_t room = static_cast<std::size_t>(std::max(0, blocks_ - outstanding_)) *
                             static_cast<std::size_t>(blockLength_);
    return length <= room && length <= static_cast<std::size_t>(blockLength_);
}

std::span<const std::uint8_t> SendRing::fill(std::span<const std::uint8_t> block, int& slot) {
    slot = writeIndex_;
    std::vector<std::uint8_t>& buffer = buffers_[static_cast<std::size_t>(slot)];
    std::copy(block.begin(), block.end(), buffer.begin());
    lengths_[static_cast<std::size_t>(slot)] = block.size();
    ++outstanding_;
    return {buffer.data(), block.size()};
}

void SendRing::advanceWrite() {
    writeIndex_ = (writeIndex_ + 1) % blocks_;
}

void SendRing::confirm(int dataHandle) {
    if (dataHandle != confirmIndex_ || outstanding_ == 0) {
        clear();
        return;
    }
    confirmIndex_ = (confirmIndex_ + 1) % blocks_;
    --outstanding_;
    if (confirmIndex_ == writeIndex_) {
        clear();
    }
}

}  // namespace server
