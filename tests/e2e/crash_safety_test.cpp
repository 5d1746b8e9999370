// A kill (SIGKILL, as a crash or a power cut of the process would end it) loses nothing: a
// recording in progress stays a message, a rewrite of a settings or job file leaves the old
// file or the new one, and the server starts again cleanly whatever the call was doing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "names/names_facade.h"
#include "platform/file_attributes.h"
#include "platform/profile_file.h"
#include "tests/e2e/tv_serv_fixture.h"
#include "tests/server/caller_voice.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(path.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(directory);
    }
    return names;
}

// Runs a command line without a shell; its exit status, or -1.
int runProgram(std::vector<std::string> arguments) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)
               ? WEXITSTATUS(status)
               : -1;
}

// ---- Rewrites ----------------------------------------------------------------------------

// One way the system rewrites a file: the content `value` stands for, and the write.
struct RewriteCase {
    const char* name;
    const char* fileName;
    std::function<bool(const std::string& path, const std::string& value)> rewrite;
    std::function<std::string(const std::string& value)> content;
};

const RewriteCase kRewriteCases[] = {
    {"ini_file", "telvanta.ini",
     [](const std::string& path, const std::string& value) {
         return platform::ProfileFile(path).writeString("Common", "Wert", value);
     },
     [](const std::string& value) { return "[Common]\r\nWert=" + value + "\r\n"; }},
    {"job_file", "call.job",
     [](const std::string& path, const std::string& value) {
         return names_facade::JobFile(path).edit([&](std::vector<std::string>& lines) {
             lines = {"3,01.01.2027 08:00,0301234567,Wecker00001," + value};
             return true;
         });
     },
     [](const std::string& value) {
         return "3,01.01.2027 08:00,0301234567,Wecker00001," + value + "\r\n";
     }},
};

class KilledRewrite : public testing::TestWithParam<RewriteCase> {};

// A writer rewrites the file again and again, alternating two large contents, and is
// killed at random moments; the file always holds one of them whole, and the next
// rewrite leaves nothing of the killed writer's behind.
TEST_P(KilledRewrite, LeavesTheOldOrTheNewFile) {
    const RewriteCase& rewriteCase = GetParam();
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file(rewriteCase.fileName);
    const std::string first(256 * 1024, 'a');
    const std::string second(256 * 1024, 'b');
    ASSERT_TRUE(rewriteCase.rewrite(path, first));
    std::mt19937 random(27);
    std::uniform_int_distribution<int> pause(0, 20000);
    for (int round = 0; round < 20; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (unsigned n = 0;; ++n) {
                [[maybe_unused]] const bool written =
                    rewriteCase.rewrite(path, n % 2 == 0 ? second : first);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        const std::string content = directory.read(rewriteCase.fileName);
        ASSERT_TRUE(content == rewriteCase.content(first) || content == rewriteCase.content(second))
            << "round " << round << ": a file of " << content.size() << " bytes";
    }
    ASSERT_TRUE(rewriteCase.rewrite(path, first));
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{rewriteCase.fileName});
}

INSTANTIATE_TEST_SUITE_P(Files, KilledRewrite, testing::ValuesIn(kRewriteCases),
                         [](const testing::TestParamInfo<RewriteCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- Calls -------------------------------------------------------------------------------

class TvServKilled : public e2e::TvServFixture {
protected:
    // Kills the server during the call and waits until the exchange has cleared it.
    std::unique_ptr<e2e::TvServProcess> killDuring(std::unique_ptr<e2e::TvServProcess> server,
                                                   int number) {
        server->sendSignal(SIGKILL);
        EXPECT_EQ(server->waitForExit(), 128 + SIGKILL);
        EXPECT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Cleared;
        })) << "the exchange clears the call of the server that went away";
        return nullptr;
    }
};

TEST_F(TvServKilled, RecordingInProgressStaysAMessageCountedAfterTheRestart) {
    auto server = startServer();
    const int number = call();
    ASSERT_TRUE(untilRecording(number));
    ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
        return exchange.playAudio(number, testing_support::callerVoice(4.0)).ok;
    }));
    const std::string message = installation_.file("work/MAIL/rec00001.pcm");
    for (int i = 0; i < 500 && installation_.read("work/MAIL/rec00001.pcm").size() < 2 * 8000;
         ++i) {
        std::this_thread::sleep_for(10ms);
    }
    server = killDuring(std::move(server), number);

    const std::string bytes = installation_.read("work/MAIL/rec00001.pcm");
    EXPECT_EQ(bytes.substr(0, 9), "PCMa?????");
    EXPECT_GE(bytes.size(), 9u + 2 * 8000);
    EXPECT_TRUE(platform::hasArchiveAttribute(message)) << "the message counts as unheard";
    const std::string wave = installation_.file("rec00001.wav");
    ASSERT_EQ(runProgram({TELVANTA_TVPCM, "pcm2wav", message, wave}), 0);
    EXPECT_EQ(installation_.read("rec00001.wav").size(), 44 + bytes.size() - 9);

    server = startServer();
    EXPECT_TRUE(outputHolds("AB:1", 15s)) << installation_.read("tv_serv.log");
    const int next = call("0409876543");
    ASSERT_TRUE(untilRecording(next));
    speakAndHangUp(next, 3.0);
    EXPECT_TRUE(logHolds("telvanta.log", ",4711,0409876543,?_start,+@rec00002,\r\n"))
        << log("telvanta.log");
    EXPECT_EQ(installation_.read("work/MAIL/rec00001.pcm"), bytes) << "the message stays as it was";
    EXPECT_EQ(server->terminate(), 0);
}

// Where in a call the server is killed.
enum class KillPhase { Ringing, Announcement, Recording, MenuWalk };

struct KillCase {
    const char* name;
    KillPhase phase;
};

const KillCase kKillCases[] = {
    {"ringing", KillPhase::Ringing},
    {"announcement", KillPhase::Announcement},
    {"recording", KillPhase::Recording},
    {"menu_walk", KillPhase::MenuWalk},
};

// On a line that plays in real time, so that each phase lasts. The own number 4712 has a
// time profile of its own: in the ringing phase it rings for half a minute before it is
// answered; in the menu walk it leads straight into the information menu "info": "haupt"
// → key 1 "produkte" → key 2 "haupt" again.
class TvServKilledInAPhase : public TvServKilled, public testing::WithParamInterface<KillCase> {
protected:
    static constexpr std::size_t kAnnouncementBlocks = 6;  // 1.5 s

    TvServKilledInAPhase() { lineConfig_.pacing = sim::AudioPacing::RealTime; }

    void SetUp() override {
        TvServKilled::SetUp();
        const bool menuWalk = GetParam().phase == KillPhase::MenuWalk;
        install("telvanta.ini",
                std::string("[Common]\r\nModus=1\r\nMSN1=4712\r\nMSN1Prof=") +
                    (menuWalk ? "Menue" : "Klingeln") +
                    "\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
                    "[Time-Profiles]\r\nStandard=standard\r\nKlingeln=klingeln\r\nMenue=menue\r\n"
                    "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=0\r\n"
                    "WAITTIMENOMAIL=0\r\nMINRECTIME=1\r\nProtokoll=An\r\n"
                    "[CallProfile Lang]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=30\r\n"
                    "WAITTIMENOMAIL=30\r\nProtokoll=An\r\n"
                    "[CallProfile Info]\r\nON=1\r\nWAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\n"
                    "Infomenue=info\r\nOnlyMenue=1\r\nProtokoll=An\r\n");
        install("klingeln.ini",
                "[MODO]\r\n00:00-24:00=Lang\r\n[SA]\r\n00:00-24:00=Lang\r\n"
                "[SO]\r\n00:00-24:00=Lang\r\n");
        install("menue.ini",
                "[MODO]\r\n00:00-24:00=Info\r\n[SA]\r\n00:00-24:00=Info\r\n"
                "[SO]\r\n00:00-24:00=Info\r\n");
        install("info.mnu",
                "[Start]\r\nStart=haupt\r\n"
                "[Verzweigung]\r\nhaupt=1:produkte,\r\nprodukte=2:haupt,\r\n");
        install("start.pcm", "PCMa?????" + std::string(kAnnouncementBlocks * kBlock, '\x55'));
        // Each node speaks long enough for the next key to arrive while it plays.
        install("haupt.pcm", "PCMa?????" + std::string(40 * kBlock, kMainNodeSample));
        install("produkte.pcm", "PCMa?????" + std::string(40 * kBlock, kProductsNodeSample));
    }

    static constexpr char kMainNodeSample = '\x31';
    static constexpr char kProductsNodeSample = '\x32';

    // A file of the program directory, kept to be compared after the kill.
    void install(const std::string& name, const std::string& content) {
        installation_.write("program/" + name, content);
        installed_.emplace_back(name, content);
    }

    // Settings, time profiles, the menu and the prompts are as they were installed; the
    // server only adds its "CAPI-Services" to the end of telvanta.ini.
    void expectInstallationIntact() const {
        for (const auto& [name, content] : installed_) {
            const std::string now = installation_.read("program/" + name);
            EXPECT_TRUE(name == "telvanta.ini" ? now.starts_with(content) : now == content)
                << name << " was changed";
        }
    }

    void press(int number, const std::string& key) {
        ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(number, key, sim::DtmfPath::InBand).ok;
        }));
    }

    // The caller has heard a block of the node whose sound is made of `sample`.
    bool untilHearingNode(int number, char sample) {
        const std::string block(kBlock, sample);
        return until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->receivedAudio.find(block) != std::string::npos;
        });
    }

    std::vector<std::pair<std::string, std::string>> installed_;

    // Runs the call into the phase.
    void reach(KillPhase phase, int number) {
        switch (phase) {
            case KillPhase::Ringing:
                ASSERT_TRUE(untilRinging(number));
                break;
            case KillPhase::Announcement:
                ASSERT_TRUE(untilHearing(number));
                break;
            case KillPhase::Recording:
                ASSERT_TRUE(untilRecording(number, kAnnouncementBlocks));
                speak(number, 0.5);
                break;
            case KillPhase::MenuWalk:  // down to "produkte", which is still speaking
                ASSERT_TRUE(untilHearingNode(number, kMainNodeSample));
                press(number, "1");
                ASSERT_TRUE(untilHearingNode(number, kProductsNodeSample));
                break;
        }
    }
};

TEST_P(TvServKilledInAPhase, RestartedServerTakesTheNextCall) {
    const KillPhase phase = GetParam().phase;
    auto server = startServer();
    const bool ownProfile = phase == KillPhase::Ringing || phase == KillPhase::MenuWalk;
    const int first = callTo(ownProfile ? "4712" : "4711", "0301234567");
    reach(phase, first);
    server = killDuring(std::move(server), first);
    expectInstallationIntact();
    if (phase != KillPhase::Recording) {
        EXPECT_TRUE(directoryEntries(installation_.file("work/MAIL")).empty())
            << "nothing was recorded, so nothing may be stored";
    }

    server = startServer();
    const int next = call("0409876543");
    ASSERT_TRUE(untilRecording(next, kAnnouncementBlocks));
    speak(next, 1.5);
    ASSERT_TRUE(
        exchange_->run([&](sim::Exchange& exchange) { return exchange.hangUp(next, 0x3490).ok; }));
    EXPECT_TRUE(logHolds("telvanta.log", ",4711,0409876543,?_start,+@rec")) << log("telvanta.log");
    EXPECT_NE(log("phone.log").find(",0301234567,"), std::string::npos)
        << "the killed call was logged when it came in: " << log("phone.log");
    EXPECT_EQ(server->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, TvServKilledInAPhase, testing::ValuesIn(kKillCases),
                         [](const testing::TestParamInfo<KillCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- A kill while the server rewrites call.job ----------------------------------------------

// Watches a directory for the replacement files the locked rewrite of one file creates
// (".NAME.<pid>.<n>.tmp").
class ReplacementWatch {
public:
    ReplacementWatch(const std::string& directory, const std::string& fileName)
        : descriptor_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), prefix_("." + fileName + ".") {
        if (descriptor_ >= 0) {
            inotify_add_watch(descriptor_, directory.c_str(), IN_CREATE);
        }
    }
    ReplacementWatch(const ReplacementWatch&) = delete;
    ReplacementWatch& operator=(const ReplacementWatch&) = delete;
    ~ReplacementWatch() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

    // Waits until a writer creates a replacement; false after `limit`.
    bool waitForReplacement(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (descriptor_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd polled{descriptor_, POLLIN, 0};
            if (poll(&polled, 1, 50) <= 0) {
                continue;
            }
            alignas(inotify_event) std::array<char, 4096> buffer{};
            const ssize_t length = read(descriptor_, buffer.data(), buffer.size());
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                if (event->len > 0 && std::string(event->name).starts_with(prefix_)) {
                    return true;
                }
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int descriptor_;
    std::string prefix_;
};

// Every message left on the answering machine makes the server append a notification job
// for "MessageNummer" to call.job: a rewrite of the whole file (replacement, fsync, rename).
// The server is killed at a random moment after it has begun such a rewrite.
class TvServKilledRewritingCallJob : public TvServKilled {
protected:
    static constexpr int kFinishedJobs = 20000;  // a long file, so the rewrite takes a while
    static constexpr int kKills = 4;
    static constexpr const char* kNotifiedNumber = "0309999999";
    static constexpr std::string_view kJobEnd = ",0309999999,MAIL\\rec*.pcm";
    static constexpr std::size_t kDueLength = 16;

    void SetUp() override {
        TvServKilled::SetUp();
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nMessage=V\r\n"
                            "MessageNummer=0309999999\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=0\r\n"
                            "WAITTIMENOMAIL=0\r\nMINRECTIME=1\r\nProtokoll=An\r\n");
        for (int n = 0; n < kFinishedJobs; ++n) {
            finishedJobs_ += "0,01.01.2027 08:00,0301234567,Alarm\r\n";
        }
        installation_.write("program/call.job", finishedJobs_);
    }

    // call.job is whole: the finished jobs, then whole notification jobs only. `active`
    // counts those not done yet, `all` every notification job.
    testing::AssertionResult wholeCallJob(int& active, int& all) const {
        const std::string content = installation_.read("program/call.job");
        if (!content.starts_with(finishedJobs_) || !content.ends_with("\r\n")) {
            return testing::AssertionFailure()
                   << "call.job is broken: " << content.size() << " bytes";
        }
        active = 0;
        all = 0;
        std::size_t start = finishedJobs_.size();
        for (std::size_t end = content.find("\r\n", start); end != std::string::npos;
             start = end + 2, end = content.find("\r\n", start)) {
            const std::string line = content.substr(start, end - start);
            // attempts (one digit), the due time ("dd.mm.yyyy hh:mm"), number and subject
            if (line.size() != 2 + kDueLength + kJobEnd.size() || line[1] != ',' ||
                !line.ends_with(kJobEnd)) {
                return testing::AssertionFailure() << "call.job holds the line \"" << line << '"';
            }
            ++all;
            active += line.starts_with('0') ? 0 : 1;
        }
        return testing::AssertionSuccess();
    }

    std::vector<std::string> replacementsLeft() const {
        std::vector<std::string> left;
        for (const std::string& name : directoryEntries(installation_.file("program"))) {
            if (name.starts_with(".call.job.")) {
                left.push_back(name);
            }
        }
        return left;
    }

    std::string finishedJobs_;
};

TEST_F(TvServKilledRewritingCallJob, LeavesTheOldOrTheNewFileAndTheRestartedServerGoesOn) {
    std::mt19937 random(27);
    std::uniform_int_distribution<int> pause(0, 3000);  // microseconds into the rewrite
    int jobsBefore = 0;
    for (int round = 0; round < kKills; ++round) {
        ReplacementWatch watch(installation_.file("program"), "call.job");
        auto server = startServer();
        const int number = call("03055500" + std::to_string(10 + round));
        ASSERT_TRUE(untilRecording(number));
        ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
            return exchange.playAudio(number, testing_support::callerVoice(1.5)).ok &&
                   exchange.hangUpAfterAudio(number, 0x3490).ok;
        }));
        ASSERT_TRUE(watch.waitForReplacement(10s)) << "round " << round << ": no rewrite";
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        server = killDuring(std::move(server), number);

        int active = 0;
        int all = 0;
        ASSERT_TRUE(wholeCallJob(active, all)) << "round " << round;
        EXPECT_GE(all, jobsBefore) << "round " << round << ": a job written before is gone";
        jobsBefore = all;
    }

    // The restarted server takes the next message: its append removes what the killed
    // writer left. Its pass (every eleventh second) then calls the number, and the answered
    // call finishes one job in call.job.
    auto server = startServer();
    const int last = call("0305550099");
    ASSERT_TRUE(untilRecording(last));
    speakAndHangUp(last, 1.5);
    int activeBefore = 0;
    int all = jobsBefore;
    for (int i = 0; i < 300 && all == jobsBefore; ++i) {
        ASSERT_TRUE(wholeCallJob(activeBefore, all));
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(all, jobsBefore + 1) << "the message's notification job";
    jobsBefore = all;
    EXPECT_EQ(replacementsLeft(), std::vector<std::string>{})
        << "the restarted server's rewrite removes what the killed one left";
    ASSERT_TRUE(until(
        [](const sim::Exchange& exchange) {
            const std::vector<std::string>& dialled = exchange.dialledNumbers();
            return std::find(dialled.begin(), dialled.end(), kNotifiedNumber) != dialled.end();
        },
        20s))
        << installation_.read("tv_serv.log");
    int active = activeBefore;
    for (int i = 0; i < 300 && active == activeBefore; ++i) {
        ASSERT_TRUE(wholeCallJob(active, all));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(active, activeBefore - 1)
        << installation_.read("program/call.job").substr(finishedJobs_.size());
    EXPECT_EQ(all, jobsBefore);
    EXPECT_EQ(server->terminate(), 0);
}

}  // namespace
