#include "double_entry.h"

namespace server {

DoubleEntryOutcome typeTwice(ChannelRecord& record, char digit) {
    if (digit != '#' && digit != '*') {
        record.digits += digit;
        return DoubleEntryOutcome::Typing;
    }
    if (record.confirmEntry.empty() && record.digits.empty()) {
        return DoubleEntryOutcome::BothEmpty;
    }
    if (record.confirmEntry.empty()) {
        record.confirmEntry = std::move(record.digits);
        record.digits.clear();
        return DoubleEntryOutcome::AskAgain;
    }
    return record.digits == record.confirmEntry ? DoubleEntryOutcome::Match
                                                : DoubleEntryOutcome::Mismatch;
}

}  // namespace server
