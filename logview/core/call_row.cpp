// Call rows.
#include "logview/core/call_row.h"

namespace logview {

std::string shownName(std::string_view number, const names::PhoneBook& phoneBook,
                      std::string_view outsideLinePrefix) {
    const names::SearchResult found =
        phoneBook.search(number, names::DoubtfulMatches::Accepted, outsideLinePrefix);
    switch (found.match) {
        case names::SearchMatch::Found:
            return found.name;
        case names::SearchMatch::Doubtful:
            return "? (" + found.name + ")";
        case names::SearchMatch::None:
            break;
    }
    return "?";
}

CallRowTexts callRowTexts(const CallLogLine& call, const names::PhoneBook& phoneBook,
                          std::string_view outsideLinePrefix) {
    const names::SearchResult ownName =
        phoneBook.search(call.ownNumber, names::DoubtfulMatches::Refused, outsideLinePrefix);
    return {call.date,
            call.time,
            call.duration,
            call.remoteNumber.empty() ? "?" : call.remoteNumber,
            call.remoteNumber.empty() ? "?"
                                      : shownName(call.remoteNumber, phoneBook, outsideLinePrefix),
            ownName.match == names::SearchMatch::Found ? ownName.name : call.ownNumber};
}

}  // namespace logview
