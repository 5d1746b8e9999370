// Every program of the system answers --help with its German usage and --version with the
// project's version, both on standard output with exit status 0, before doing anything else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

extern char** environ;

namespace {

struct ProgramRun {
    int status = -1;  // -1: still running after ten seconds (then killed)
    std::string output;
    std::string errors;
};

// Runs a program with one argument; its output and errors go to files in `directory`.
ProgramRun runProgram(const std::string& program, const std::string& argument,
                      const testing_support::TemporaryDirectory& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, directory.file("out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, directory.file("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = program;
    std::string word = argument;
    char* argv[] = {path.data(), word.data(), nullptr};
    pid_t child = 0;
    ProgramRun run;
    if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ) == 0) {
        for (int step = 0; step < 1000 && run.status < 0; ++step) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (run.status < 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = directory.read("out");
    run.errors = directory.read("err");
    return run;
}

struct ProgramCase {
    const char* name;
    const char* path;
    const char* usageMentions;  // a detail the full usage must show
};

const ProgramCase kPrograms[] = {
    {"tv_serv", TELVANTA_TV_SERV, "TELVANTA_HEADLESS=1"},
    {"tv_play", TELVANTA_TV_PLAY, "DATEI.pcm"},
    {"isdnsim", TELVANTA_ISDNSIM, "answer-policy NUMBER|default"},
    {"tvini", TELVANTA_TVINI, "--delete DATEI ABSCHNITT"},
    {"tvpcm", TELVANTA_TVPCM, "tvpcm info DATEI"},
    {"tvnames", TELVANTA_TVNAMES, "book search   Treffer"},
    {"korvex", TELVANTA_KORVEX, "--group GRUPPE"},
};

class CommandLine : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        // Whatever a program would start, it must not find a display or a running server.
        setenv("TELVANTA_HEADLESS", "1", 1);
        setenv("XDG_RUNTIME_DIR", directory_.path().c_str(), 1);
        setenv("HOME", directory_.path().c_str(), 1);
        setenv("TELVANTA_PROGDIR", directory_.path().c_str(), 1);
    }

    testing_support::TemporaryDirectory directory_;
};

TEST_P(CommandLine, HelpShowsTheWholeUsage) {
    const ProgramRun run = runProgram(GetParam().path, "--help", directory_);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with(std::string("Aufruf: ") + GetParam().name)) << run.output;
    EXPECT_NE(run.output.find(GetParam().usageMentions), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--version"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST_P(CommandLine, VersionNamesTheProgramAndTheProjectVersion) {
    const ProgramRun run = runProgram(GetParam().path, "--version", directory_);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, std::string(GetParam().name) + " (Telvanta) " TELVANTA_VERSION "\n");
    EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::ValuesIn(kPrograms),
                         testing_support::caseName<ProgramCase>);

}  // namespace
