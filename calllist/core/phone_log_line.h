// One line of phone.log as the call list reads it: "DD.MM.YYYY,HH:MM:SS,called,caller,CIP".
//
// The voice server writes a line when a call arrives and when it connects a call onward
// (then the called field holds the target and the caller field the remote number). The
// called field may carry the controller number in front ("2-4711") when more than one
// controller is installed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calllist {

struct PhoneLogLine {
    std::string date;    // DD.MM.YYYY
    std::string time;    // HH:MM:SS
    std::string called;  // as written, with a controller number when there is one
    std::string caller;  // may be empty
    std::string cip;     // the ISDN service (CIP value) in decimal, as written
};

// Nothing when the line is no call line: 18 characters or fewer, or a date without '.' as
// its third and sixth character and ',' right after its ten characters.
std::optional<PhoneLogLine> parsePhoneLogLine(std::string_view line);

// The called number without the controller number in front ("2-4711" → "4711"): the number
// the phone book, the ShowMSN filter and the ring sound know.
std::string calledNumber(std::string_view calledField);

// The German text of an ISDN service by its CIP value, or the field itself when it is no
// value of the table.
std::string serviceText(std::string_view cipField);

}  // namespace calllist
