// call.job and dial.job as the voice server works them off: any file content taken as
// either list, its due lines dialled, their calls ended unanswered and the lines rewritten
// in place; every line also through the line functions the passes use.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/clock.h"
#include "server/jobs/call_back_job_list.h"
#include "server/jobs/job_lines.h"
#include "server/jobs/job_processing.h"
#include "tests/server/recording_netbios.h"
#include "tests/server/recording_notices.h"

namespace {

// Monday 05.01.2026, 12:00.
const platform::LocalTime kNoon{2026, 1, 5, 1, 12, 0, 0, 0};
// Three rounds, each two hours after the one before, so that lines due after noon can come due in
// a later round.
constexpr int kPasses = 3;

// Every dial takes channel 0, clears it for a new call and marks it in use; the passes free it
// again after each job, so one channel is enough.
class FreeLine final : public server::OutgoingLine {
public:
    explicit FreeLine(server::ChannelTable& channels) : channels_(channels) {}
    server::ChannelIndex dialOut(const std::string&) override {
        channels_[0].resetForAllocation();
        channels_[0].inUse = true;
        return 0;
    }

private:
    server::ChannelTable& channels_;
};

// Any user at any time gets a profile that answers, whatever the job.
class AnsweringProfiles final : public server::NotificationProfiles {
public:
    server::JobProfile notificationProfile(std::string_view,
                                           const platform::LocalTime&) const override {
        server::JobProfile profile{"Benachrichtigung", {}};
        profile.settings.answer = true;
        return profile;
    }
};

// Only records the state the dialogue would begin in on that channel.
class TakingDialogue final : public server::OutgoingDialogue {
public:
    explicit TakingDialogue(server::ChannelTable& channels) : channels_(channels) {}
    void beginOutgoingCall(server::ChannelIndex channel, server::DialogueState state,
                           std::uint32_t) override {
        channels_[channel].state = state;
    }

private:
    server::ChannelTable& channels_;
};

// The installation the jobs run in: one voice-mail user with a notification number.
const std::string& installation() {
    // Runs once per process: the win.ini variable is set before the names library is set up, then
    // the phone book and a message file are written.
    static const std::string directory = [] {
        const auto& scratch = fuzzing::scratchDirectory();
        setenv("TELVANTA_WININI", scratch.file("win.ini").c_str(), 1);
        names::initializeNames(scratch.path(), scratch.path(), scratch.path(),
                               scratch.file("telvanta.ini"));
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "00042";
        anna.notificationNumber = "0171555";
        anna.notificationKind = names::NotificationKind::Call;
        scratch.write("telbook.dat", names::encodeTelbookRecord(anna));
        // A nine-byte file under MAIL, named after user 00042.
        scratch.write("MAIL/00042001.pcm", "PCMa?????");
        return scratch.path();
    }();
    return directory;
}

void lineFunctions(std::string_view line) {
    server::parseDueTime(line);
    server::isCallJobDue(line, kNoon);
    server::isCallBackJobDue(line, kNoon);
    // A line with no attempt count is taken as one attempt, so the rewrite gets 0.
    const int attempts = server::jobAttempts(line).value_or(1);
    server::rewriteJobLine(line, attempts - 1, kNoon);
    server::jobStationName(line);
    server::jobRetryDelay(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& directory = installation();
    const std::string_view text = fuzzing::bytesOf(data, size);
    for (const std::string_view line : fuzzing::linesOf(text)) {
        lineFunctions(line);
    }
    // The same content serves as both job files.
    fuzzing::scratchFile("call.job", text);
    fuzzing::scratchFile("dial.job", text);

    platform::FakeClock clock(kNoon);
    // The names library reads the same fake clock; it is reset at the end, before this local clock
    // is destroyed.
    names::setNamesClock(&clock);
    server::ChannelTable channels;
    channels.setChannelCount(1);
    FreeLine line(channels);
    AnsweringProfiles profiles;
    TakingDialogue dialogue(channels);
    testing_support::RecordingNetbios netbios;
    server::LanNotification lan(platform::ProfileFile(directory + "win.ini"), netbios);
    names::PhoneBook phoneBook(directory + "telbook.dat");
    testing_support::RecordingNotices notices;
    server::JobProcessing jobs(server::JobServices{
        channels, line, profiles, dialogue, lan, phoneBook, notices, clock,
        platform::ProfileFile(directory + "telvanta.ini"), directory, directory});
    for (int pass = 0; pass < kPasses; ++pass) {
        // A dialled call job is ended at once with connectTick 0, as a call never answered, and
        // the channel is freed for the next pass.
        if (jobs.callJobs().processCallJobs()) {
            channels[0].connectTick = 0;
            jobs.outgoingCallEnded(0);
            channels[0].inUse = false;
        }
        // A dialled call-back finds its target unreachable, is settled as failed, and its channel
        // is freed.
        if (jobs.callBackJobs().processCallBackJobs()) {
            jobs.callBackJobs().targetUnreachable(0);
            jobs.settleCallBackJob(0, false);
            channels[0].inUse = false;
        }
        // Two hours on before the next pass.
        clock.advance(std::chrono::hours(2));
    }
    names::setNamesClock(nullptr);
    return 0;
}
