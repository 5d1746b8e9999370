// What the call list's popup says about a new call, and whether it says anything.
//
// A call is announced when the ShowMSN filter accepts its called number. Line 1 names the
// called number: "Anruf für %s (%s)" with its phone-book name and the number, or
// "Anruf für %s" with the number alone; line 2 "%s (%s)" the caller's name and number, with
// "?" for a caller the phone book does not know and for a call without number. The action
// is the configured call action for this caller, with its placeholders filled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "names/phone_book.h"

namespace calllist {

struct CallAnnouncement {
    std::string firstLine;
    std::string secondLine;
    std::string action;        // empty: the popup offers no "Start"
    std::string calledNumber;  // names the ring sound
};

struct AnnouncementSettings {
    std::string showMsn;            // win.ini "ShowMSN"
    std::string actionCommandLine;  // win.ini "AnrufAktion"
    std::string outsideLinePrefix;
};

// Nothing for a line that is no call line or a called number the filter refuses.
std::optional<CallAnnouncement> announcementFor(std::string_view line,
                                                const names::PhoneBook& phoneBook,
                                                const AnnouncementSettings& settings);

}  // namespace calllist
