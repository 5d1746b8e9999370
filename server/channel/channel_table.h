// ChannelTable: the channel records of the server, named by their index.
//
// The table has room for one record, so the server serves one call at a time; every loop
// runs to the channel count, so a larger table would serve more.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "server/capi/capi_event_handler.h"
#include "server/channel/channel_record.h"

namespace server {

class ChannelTable {
public:
    static constexpr int kSize = 1;

    int channelCount() const { return channelCount_; }
    void setChannelCount(int count);

    ChannelRecord& operator[](ChannelIndex channel) {
        return records_[static_cast<std::size_t>(channel)];
    }
    const ChannelRecord& operator[](ChannelIndex channel) const {
        return records_[static_cast<std::size_t>(channel)];
    }
    bool isValid(ChannelIndex channel) const { return channel >= 0 && channel < channelCount_; }

    // The first record not in use, reset for a new call; nothing when all are busy.
    std::optional<ChannelIndex> allocateChannel();
    void freeChannel(ChannelIndex channel);

    std::optional<ChannelIndex> findChannelByPlci(std::uint32_t plci) const;
    std::optional<ChannelIndex> findChannelByNcci(std::uint32_t ncci) const;
    // The record whose held call (the low 16 bits of heldNcci) is this PLCI.
    std::optional<ChannelIndex> findChannelByHeldCall(std::uint32_t plci) const;
    int countChannelsOnController(std::uint32_t controller) const;
    int countChannelsInUse() const;

private:
    template <typename Predicate>
    std::optional<ChannelIndex> findInUse(Predicate matches) const;

    std::array<ChannelRecord, kSize> records_;
    int channelCount_ = 0;
};

}  // namespace server
