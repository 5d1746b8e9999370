// The names library's job files: any content taken as sms.job, fax.job and mail.job, whose
// first due job is handed to a sending command that always succeeds (so the job file is
// rewritten and the log written), and as call.job, whose wake-up lines are set and ended in
// place.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "names/call_jobs.h"
#include "names/job_file.h"
#include "names/message_jobs.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/clock.h"

namespace {

const std::string& installation() {
    static const std::string directory = [] {
        const auto& scratch = fuzzing::scratchDirectory();
        setenv("TELVANTA_WININI", scratch.file("win.ini").c_str(), 1);
        scratch.write("telvanta.ini",
                      "[Jobs]\r\nSMSCommand=true\r\nFaxCommand=true\r\nMailCommand=true\r\n");
        names::initializeNames(scratch.path(), scratch.path(), scratch.path(),
                               scratch.file("telvanta.ini"));
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "00042";
        anna.notificationNumber = "0171555";
        scratch.write("telbook.dat", names::encodeTelbookRecord(anna));
        return scratch.path();
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& directory = installation();
    const std::string_view text = fuzzing::bytesOf(data, size);
    for (const std::string_view line : fuzzing::linesOf(text)) {
        names::splitFields(line);
        names::splitFields(line, 6);
    }
    platform::FakeClock clock({2026, 1, 5, 1, 12, 0, 0, 0});
    names::setNamesClock(&clock);
    for (const char* name : {"sms.job", "fax.job", "mail.job"}) {
        fuzzing::scratchFile(name, text);
    }
    for (const names::JobKind kind :
         {names::JobKind::Sms, names::JobKind::Fax, names::JobKind::Mail}) {
        names::doJob(kind, directory);
    }
    names::waitForSendingJobs();
    fuzzing::scratchFile("call.job", text);
    [[maybe_unused]] const bool ended = names::deleteWakeUp("00042", directory);
    names::setWakeUp("00042", "0730", directory);
    names::setNamesClock(nullptr);
    return 0;
}
