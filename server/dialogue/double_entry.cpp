#include "double_entry.h"

#include <cctype>

namespace server {

bool isNumberEntryKey(char digit) {
    return digit == '#' || digit == '*' || std::isdigit(static_cast<unsigned char>(digit)) != 0;
}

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
