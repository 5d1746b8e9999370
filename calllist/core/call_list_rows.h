// The rows of the call list, built line by line from phone.log.
//
// Each call line becomes one row: "Anruf um" (date, five blanks, time), the caller's number
// ("?" without one), the caller's phone-book name ("?" unknown, "? (name)" for a doubtful
// match), the called number's phone-book name or the number itself, and the service text.
// When a call falls on another day of the month than the call before it, a dashed separator
// row comes first; the first call after a reading from the start only sets the day. A line
// that is no call line gives no rows: the reading ends there.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calllist/core/phone_log_line.h"
#include "names/phone_book.h"

namespace calllist {

inline constexpr std::size_t kColumnCount = 5;
using RowTexts = std::array<std::string, kColumnCount>;

enum class RowKind { Call, Separator };

struct CallListRow {
    RowKind kind = RowKind::Call;
    RowTexts texts;
    std::string callerNumber;  // of a call row, empty without one
};

inline constexpr std::string_view kSeparatorText = "--------------";

class CallListRows {
public:
    CallListRows(const names::PhoneBook& phoneBook, std::string outsideLinePrefix);

    // Forgets the day of the last call: the next line is read as the first one.
    void restart();
    // The rows for the next line of the file: a separator and the call, or the call alone;
    // none when the line is no call line.
    std::vector<CallListRow> rowsFor(std::string_view line);

private:
    CallListRow callRow(const PhoneLogLine& call) const;

    const names::PhoneBook& phoneBook_;
    std::string outsideLinePrefix_;
    std::string lastDay_;  // the first two characters of the date; empty before the first call
};

}  // namespace calllist
