// phone.log as tv_phone reads it: every line of any file as rows with day separators and
// phone-book names, and as the announcement of a new call with the call action.
#include "calllist/core/call_announcement.h"
#include "calllist/core/call_list_rows.h"
#include "calllist/core/phone_log_line.h"
#include "common/logs/growing_log_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& directory = fuzzing::scratchDirectory().path();
    logs::GrowingLogReader reader(fuzzing::scratchFile("phone.log", fuzzing::bytesOf(data, size)));
    reader.reload();
    const names::PhoneBook phoneBook(directory + "telbook.dat");
    calllist::CallListRows rows(phoneBook, "0");
    const calllist::AnnouncementSettings settings{"", "anrufaktion %s", "0"};
    for (const std::string& line : reader.lines()) {
        if (const auto call = calllist::parsePhoneLogLine(line)) {
            calllist::calledNumber(call->called);
            calllist::serviceText(call->cip);
        }
        rows.rowsFor(line);
        calllist::announcementFor(line, phoneBook, settings);
    }
    return 0;
}
