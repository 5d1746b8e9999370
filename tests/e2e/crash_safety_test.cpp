// A kill (SIGKILL, as a crash or a power cut of the process would end it) loses nothing: a
// recording in progress stays a message, a rewrite of a settings or job file leaves the old
// file or the new one, and the server starts again cleanly whatever the call was doing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "names/names_facade.h"
#include "platform/file_attributes.h"
#include "platform/profile_file.h"
#include "tests/e2e/tv_serv_fixture.h"
#include "tests/server/caller_voice.h"
#include "tests/support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBlock = 2048;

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
enum class KillPhase { Ringing, Announcement, Recording };

struct KillCase {
    const char* name;
    KillPhase phase;
};

const KillCase kKillCases[] = {
    {"ringing", KillPhase::Ringing},
    {"announcement", KillPhase::Announcement},
    {"recording", KillPhase::Recording},
};

// On a line that plays in real time, so that each phase lasts; the number 4712 rings for
// half a minute before it is answered.
class TvServKilledInAPhase : public TvServKilled, public testing::WithParamInterface<KillCase> {
protected:
    static constexpr std::size_t kAnnouncementBlocks = 6;  // 1.5 s

    TvServKilledInAPhase() { lineConfig_.pacing = sim::AudioPacing::RealTime; }

    void SetUp() override {
        TvServKilled::SetUp();
        installation_.write("program/telvanta.ini",
                            "[Common]\r\nModus=1\r\nMSN1=4712\r\nMSN1Prof=Klingeln\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\nKlingeln=klingeln\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=0\r\n"
                            "WAITTIMENOMAIL=0\r\nMINRECTIME=1\r\nProtokoll=An\r\n"
                            "[CallProfile Lang]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=30\r\n"
                            "WAITTIMENOMAIL=30\r\nProtokoll=An\r\n");
        installation_.write("program/klingeln.ini",
                            "[MODO]\r\n00:00-24:00=Lang\r\n[SA]\r\n00:00-24:00=Lang\r\n"
                            "[SO]\r\n00:00-24:00=Lang\r\n");
        installation_.write("program/start.pcm",
                            "PCMa?????" + std::string(kAnnouncementBlocks * kBlock, '\x55'));
    }

    int callTo(const std::string& to, const std::string& from) {
        sim::IncomingCall offered;
        offered.from = from;
        offered.to = to;
        std::string error;
        const int number = exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.placeCall(offered, error); });
        EXPECT_GT(number, 0) << error;
        return number;
    }

    // The whole announcement and the start tone have been played to the caller.
    bool untilAnnouncementAndTone(int number) {
        return until([number](const sim::Exchange& exchange) {
            return exchange.call(number)->receivedAudio.size() >=
                       (kAnnouncementBlocks + 1) * kBlock &&
                   exchange.call(number)->unconfirmedRequests == 0;
        });
    }

    // Runs the call into the phase.
    void reach(KillPhase phase, int number) {
        switch (phase) {
            case KillPhase::Ringing:
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return exchange.call(number)->state == sim::CallState::Alerting;
                }));
                break;
            case KillPhase::Announcement:
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return !exchange.call(number)->receivedAudio.empty();
                }));
                break;
            case KillPhase::Recording:
                ASSERT_TRUE(untilAnnouncementAndTone(number));
                ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
                    return exchange.playAudio(number, testing_support::callerVoice(0.5)).ok;
                }));
                ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
                    return exchange.call(number)->pendingAudio.empty();
                }));
                break;
        }
    }
};

TEST_P(TvServKilledInAPhase, RestartedServerTakesTheNextCall) {
    const KillPhase phase = GetParam().phase;
    auto server = startServer();
    const int first = callTo(phase == KillPhase::Ringing ? "4712" : "4711", "0301234567");
    reach(phase, first);
    server = killDuring(std::move(server), first);

    server = startServer();
    const int next = callTo("4711", "0409876543");
    ASSERT_TRUE(untilAnnouncementAndTone(next));
    ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
        return exchange.playAudio(next, testing_support::callerVoice(1.5)).ok;
    }));
    ASSERT_TRUE(until(
        [&](const sim::Exchange& exchange) { return exchange.call(next)->pendingAudio.empty(); }));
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

}  // namespace
