// Building the call list's rows.
#include "calllist/core/call_list_rows.h"

namespace calllist {
namespace {

constexpr std::string_view kUnknown = "?";
constexpr std::string_view kDateTimeGap = "     ";

}  // namespace

CallListRows::CallListRows(const names::PhoneBook& phoneBook, std::string outsideLinePrefix)
    : phoneBook_(phoneBook), outsideLinePrefix_(std::move(outsideLinePrefix)) {}

void CallListRows::restart() {
    lastDate_.clear();
}

std::vector<CallListRow> CallListRows::rowsFor(std::string_view line) {
    const std::optional<PhoneLogLine> call = parsePhoneLogLine(line);
    if (!call) {
        CallListRow row{RowKind::Unreadable, {}, {}};
        row.texts[0] = kUnknown;
        row.texts[2] = line;
        return {row};
    }
    std::vector<CallListRow> rows;
    // The whole date is compared: a call one month later on the same day of the month is
    // on another day as well.
    if (!lastDate_.empty() && lastDate_ != call->date) {
        CallListRow separator{RowKind::Separator, {}, {}};
        separator.texts[0] = kSeparatorText;
        rows.push_back(separator);
    }
    lastDate_ = call->date;
    rows.push_back(callRow(*call));
    return rows;
}

CallListRow CallListRows::callRow(const PhoneLogLine& call) const {
    const std::string& caller = call.caller;
    CallListRow row{RowKind::Call, {}, caller};
    row.texts[0] = call.date + std::string(kDateTimeGap) + call.time;
    row.texts[1] = caller.empty() ? std::string(kUnknown) : caller;
    row.texts[2] = kUnknown;
    if (!caller.empty()) {
        const names::SearchResult found =
            phoneBook_.search(caller, names::DoubtfulMatches::Accepted, outsideLinePrefix_);
        if (found.match == names::SearchMatch::Found) {
            row.texts[2] = found.name;
        } else if (found.match == names::SearchMatch::Doubtful) {
            row.texts[2] = "? (" + found.name + ")";
        }
    }
    const names::SearchResult msn = phoneBook_.search(
        calledNumber(call.called), names::DoubtfulMatches::Refused, outsideLinePrefix_);
    row.texts[3] = msn.match == names::SearchMatch::Found ? msn.name : call.called;
    row.texts[4] = serviceText(call.cip);
    return row;
}

}  // namespace calllist
