// Starting programs from the program directory with an argument vector and no shell.
#include "platform/program_start.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/directories.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::StartResult;
using testing_support::TemporaryDirectory;

// Waits up to two seconds for a file to appear.
std::string waitForFile(const TemporaryDirectory& directory, const std::string& name) {
    for (int i = 0; i < 200; ++i) {
        const std::string content = directory.read(name);
        if (!content.empty()) {
            return content;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(ProgramStart, ArgumentsArriveUnchangedWithoutShell) {
    TemporaryDirectory directory;
    // The program writes its arguments, one per line, next to itself.
    directory.write("tv_log",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                    "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    ASSERT_EQ(chmod(directory.file("tv_log").c_str(), 0755), 0);
    setenv("TELVANTA_PROGDIR", directory.path().c_str(), 1);
    const StartResult result =
        platform::startProgram("TV_LOG", {"nosplash", "$(id); rm -rf x", "a b"});
    unsetenv("TELVANTA_PROGDIR");
    ASSERT_EQ(result, StartResult::Started);
    EXPECT_EQ(waitForFile(directory, "args"), "nosplash\n$(id); rm -rf x\na b\n");
}

// An installed system's program directory holds no programs: they start from the directory
// of the running program, here the test's own.
TEST(ProgramStart, ProgramMissingInProgramDirectoryStartsFromOwnDirectory) {
    TemporaryDirectory programDirectory;
    TemporaryDirectory output;
    const std::string name = "tv_started_" + std::to_string(getpid());
    const std::string beside = platform::executableDirectory() + name;
    const std::string script = "#!/bin/sh\necho started > '" + output.file("mark.tmp") + "'\nmv '" +
                               output.file("mark.tmp") + "' '" + output.file("mark") + "'\n";
    std::ofstream(beside) << script;
    ASSERT_EQ(chmod(beside.c_str(), 0755), 0);
    setenv("TELVANTA_PROGDIR", programDirectory.path().c_str(), 1);
    const StartResult result = platform::startProgram(name, {});
    unsetenv("TELVANTA_PROGDIR");
    EXPECT_EQ(result, StartResult::Started);
    EXPECT_EQ(waitForFile(output, "mark"), "started\n");
    unlink(beside.c_str());
}

TEST(ProgramStart, MissingProgramIsReported) {
    TemporaryDirectory directory;
    EXPECT_EQ(platform::startExecutable(directory.file("smsedit"), {}), StartResult::NotFound);
}

struct RunCase {
    const char* name;
    const char* script;
    platform::RunOutcome outcome;
    int exitCode;
};

const RunCase kRunCases[] = {
    {"success", "exit 0", platform::RunOutcome::Ended, 0},
    {"exit_code", "exit 3", platform::RunOutcome::Ended, 3},
    {"killed_by_signal", "kill -TERM $$", platform::RunOutcome::Ended, 128 + SIGTERM},
    {"too_slow", "sleep 5", platform::RunOutcome::TimedOut, -1},
};

class RunExecutable : public testing::TestWithParam<RunCase> {};

TEST_P(RunExecutable, WaitsForTheEndWithinTheLimit) {
    const platform::RunResult result = platform::runExecutable("/bin/sh", {"-c", GetParam().script},
                                                               std::chrono::milliseconds(300));
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_LT(result.duration, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunExecutable, testing::ValuesIn(kRunCases),
                         testing_support::caseName<RunCase>);

TEST(RunExecutableFailure, MissingProgramDoesNotStart) {
    const platform::RunResult result =
        platform::runExecutable("/nonexistent/program", {}, std::chrono::seconds(1));
    EXPECT_EQ(result.outcome, platform::RunOutcome::NotStarted);
}

}  // namespace
