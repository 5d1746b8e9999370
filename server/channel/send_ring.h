// The send buffers of one channel: up to seven slots of maxBDataLen bytes, filled in
// turn and freed by their DATA_B3 confirmations.
//
//   writeIndex ─▶ next slot to fill      confirmIndex ─▶ oldest unconfirmed slot
//   outstanding = blocks sent and not yet confirmed
//
// The buffers are allocated once when CAPI starts; sending allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace server {

class SendRing {
public:
    static constexpr int kSlots = 7;

    // Allocates `blocks` buffers of `blockLength` bytes; false when memory is short.
    [[nodiscard]] bool allocate(int blocks, int blockLength);
    void release();
    // Empties the bookkeeping; the buffers stay.
    void clear();

    int blocks() const { return blocks_; }
    int blockLength() const { return blockLength_; }
    int outstanding() const { return outstanding_; }
    int writeIndex() const { return writeIndex_; }
    int confirmIndex() const { return confirmIndex_; }
    // Is there room for `length` more bytes among the unconfirmed blocks?
    bool hasRoomFor(std::size_t length) const;

    // Copies a block into the slot at the write index and counts it outstanding; returns
    // the slot (the data handle) and its bytes. Call only when hasRoomFor(length).
    std::span<const std::uint8_t> fill(std::span<const std::uint8_t> block, int& slot);
    // Moves the write index on once the block has been handed to CAPI.
    void advanceWrite();
    // A confirmation: in order it frees the oldest slot, out of order it empties the
    // bookkeeping, so the next block starts afresh.
    void confirm(int dataHandle);

private:
    std::array<std::vector<std::uint8_t>, kSlots> buffers_;
    std::array<std::size_t, kSlots> lengths_{};
    int blocks_ = 0;
    int blockLength_ = 0;
    int writeIndex_ = 0;
    int confirmIndex_ = 0;
    int outstanding_ = 0;
};

}  // namespace server
