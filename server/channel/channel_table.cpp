// Allocation and lookups of channel records.
#include "channel_table.h"

#include <algorithm>

namespace server {

void ChannelTable::setChannelCount(int count) {
    channelCount_ = std::clamp(count, 0, kSize);
}

template <typename Predicate>
std::optional<ChannelIndex> ChannelTable::findInUse(Predicate matches) const {
    for (ChannelIndex channel = 0; channel < channelCount_; ++channel) {
        const ChannelRecord& record = (*this)[channel];
        if (record.inUse && matches(record)) {
            return channel;
        }
    }
    return std::nullopt;
}

std::optional<ChannelIndex> ChannelTable::allocateChannel() {
    for (ChannelIndex channel = 0; channel < channelCount_; ++channel) {
        ChannelRecord& record = (*this)[channel];
        if (!record.inUse) {
            record.resetForAllocation();
            return channel;
        }
    }
    return std::nullopt;
}

void ChannelTable::freeChannel(ChannelIndex channel) {
    (*this)[channel].resetForRelease();
}

std::optional<ChannelIndex> ChannelTable::findChannelByPlci(std::uint32_t plci) const {
    return findInUse([plci](const ChannelRecord& record) { return record.plci == plci; });
}

std::optional<ChannelIndex> ChannelTable::findChannelByNcci(std::uint32_t ncci) const {
    return findInUse([ncci](const ChannelRecord& record) { return record.ncci == ncci; });
}

std::optional<ChannelIndex> ChannelTable::findChannelByHeldCall(std::uint32_t plci) const {
    return findInUse([plci](const ChannelRecord& record) {
        return record.heldNcci != 0 && (record.heldNcci & 0xFFFF) == plci;
    });
}

int ChannelTable::countChannelsOnController(std::uint32_t controller) const {
    int count = 0;
    for (ChannelIndex channel = 0; channel < channelCount_; ++channel) {
        count += (*this)[channel].inUse && (*this)[channel].controller == controller ? 1 : 0;
    }
    return count;
}

int ChannelTable::countChannelsInUse() const {
    int count = 0;
    for (ChannelIndex channel = 0; channel < channelCount_; ++channel) {
        count += (*this)[channel].inUse ? 1 : 0;
    }
    return count;
}

}  // namespace server
