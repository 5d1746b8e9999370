// Building the call list's rows.
#include "calllist/core/call_list_rows.h"

namespace calllist {
namespace {

constexpr std::string_view kUnknown = "?";
constexpr std::string_view kDateTimeGap = "     ";
constexpr std::size_t kDayLength = 2;  // "DD" of "DD.MM.YYYY"

}  // namespace

CallListRows::CallListRows(const names::PhoneBook& phoneBook, std::string outsideLinePrefix)
    : phoneBook_(phoneBook), outsideLinePrefix_(std::move(outsideLinePrefix)) {}

void CallListRows::restart() {
    lastDay_.clear();
}

std::vector<CallListRow> CallListRows::rowsFor(std::string_view line) {
    const std::optional<PhoneLogLine> call = parsePhoneLogLine(line);
    if (!call) {
        return {};
    }
    std::vector<CallListRow> rows;
    // The log runs in time order, so the day of the month tells a new day.
    const std::string day = call->date.substr(0, kDayLength);
    if (!lastDay_.empty() && lastDay_ != day) {
        CallListRow separator{RowKind::Separator, {}, {}};
        separator.texts[0] = kSeparatorText;
        rows.push_back(separator);
    }
    lastDay_ = day;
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
