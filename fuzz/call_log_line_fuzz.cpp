// telvanta.log as tv_log reads it: every line of any file parsed into a call row with its
// activity entries, their display rows and the files they name, its colour, the
// announcement of a new call and the answering machine's walk.
#include "common/logs/growing_log_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "logview/core/activity_display.h"
#include "logview/core/activity_target.h"
#include "logview/core/answering_machine_walk.h"
#include "logview/core/call_announcement.h"
#include "logview/core/call_log_line.h"
#include "logview/core/call_row.h"

namespace {

const std::vector<std::string> kUserNumbers{"00042", "00007"};
// Keeps the work per input small for files of many short lines.
constexpr std::size_t kMaximumLines = 64;

void readLine(const std::string& line, const logview::TargetContext& directories,
              const names::PhoneBook& phoneBook) {
    logview::hasRecording(line);
    logview::hasMessageForUsers(line, kUserNumbers);
    logview::announcementFor(line, true, kUserNumbers);
    const std::optional<logview::CallLogLine> call = logview::parseCallLogLine(line);
    if (!call) {
        return;
    }
    logview::callRowColour(*call, line, kUserNumbers);
    logview::callRowTexts(*call, phoneBook, "0");
    logview::TargetContext context = directories;
    context.callStart = logview::callStart(*call);
    context.callDuration = logview::durationSeconds(call->duration);
    std::vector<logview::ActivityRow> rows;
    for (const logview::ActivityEntry& entry : logview::activityEntries(call->activities)) {
        const auto userName = [](std::string_view) { return std::optional<std::string>("Anna"); };
        if (std::optional<logview::ActivityRow> row = logview::activityRow(entry, userName)) {
            logview::classifyActivity(row->text, context);
            rows.push_back(std::move(*row));
        }
    }
    logview::preferredActivityRow(rows, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& directory = fuzzing::scratchDirectory().path();
    logs::GrowingLogReader reader(
        fuzzing::scratchFile("telvanta.log", fuzzing::bytesOf(data, size)));
    reader.reload();
    const names::PhoneBook phoneBook(directory + "telbook.dat");
    const logview::TargetContext context{directory, directory, kUserNumbers, {}, {}};
    const std::vector<std::string>& lines = reader.lines();
    for (std::size_t n = 0; n < lines.size() && n < kMaximumLines; ++n) {
        readLine(lines[n], context, phoneBook);
        logview::walkLine(lines, n, directory, "+@rec");
    }
    return 0;
}
