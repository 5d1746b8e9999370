// The notification logs (sms.log, fax.log, mail.log) as tv_log shows them: every line of
// any file as a row, with the SMS details and the named numbers of its fields.
#include "common/logs/growing_log_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "logview/core/notification_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    logs::GrowingLogReader reader(fuzzing::scratchFile("sms.log", fuzzing::bytesOf(data, size)));
    reader.reload();
    for (const std::string& line : reader.lines()) {
        if (const auto row = logview::parseNotificationLogLine(line)) {
            for (const std::string& field : *row) {
                logview::splitNamedNumber(field);
            }
        }
        const logview::SmsDetails details = logview::parseSmsDetails(line);
        logview::splitNamedNumber(details.subscriber);
    }
    return 0;
}
