// The call list's announcement texts.
#include "calllist/core/call_announcement.h"

#include "calllist/core/phone_log_line.h"
#include "common/settings/show_msn_filter.h"
#include "names/call_action.h"

namespace calllist {

std::optional<CallAnnouncement> announcementFor(std::string_view line,
                                                const names::PhoneBook& phoneBook,
                                                const AnnouncementSettings& settings) {
    const std::optional<PhoneLogLine> call = parsePhoneLogLine(line);
    if (!call) {
        return std::nullopt;
    }
    const std::string called = calledNumber(call->called);
    if (!settings::showMsnAccepts(settings.showMsn, called)) {
        return std::nullopt;
    }
    const names::SearchResult msn =
        phoneBook.search(called, names::DoubtfulMatches::Refused, settings.outsideLinePrefix);
    const std::string callerName = call->caller.empty()
                                       ? std::string()
                                       : phoneBook
                                             .search(call->caller, names::DoubtfulMatches::Accepted,
                                                     settings.outsideLinePrefix)
                                             .name;
    CallAnnouncement announcement;
    announcement.firstLine = msn.match == names::SearchMatch::Found
                                 ? "Anruf für " + msn.name + " (" + called + ")"
                                 : "Anruf für " + called;
    announcement.secondLine = (callerName.empty() ? "?" : callerName) + " (" +
                              (call->caller.empty() ? "?" : call->caller) + ")";
    announcement.action =
        names::buildCallAction(settings.actionCommandLine, call->caller, callerName, called);
    announcement.calledNumber = called;
    return announcement;
}

}  // namespace calllist
