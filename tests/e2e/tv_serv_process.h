// The real tv_serv binary in a private installation, started and stopped by a test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

class TvServProcess {
public:
    // Starts tv_serv with the given environment additions, its output (standard output and
    // error) going to `outputFile` when one is given; pid 0 when it could not start.
    explicit TvServProcess(const std::vector<std::string>& environment,
                           const std::string& outputFile = "") {
        std::vector<std::string> variables = environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            variables.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        std::string program = TELVANTA_TV_SERV;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!outputFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    TvServProcess(const TvServProcess&) = delete;
    TvServProcess& operator=(const TvServProcess&) = delete;

    ~TvServProcess() {
        if (pid_ != 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool running() const { return pid_ != 0; }
    pid_t pid() const { return pid_; }

    // Kills (SIGKILL) or stops (SIGSTOP) the program, as a crash or a hang would.
    void sendSignal(int signal) {
        if (pid_ != 0) {
            kill(pid_, signal);
        }
    }

    // Waits until a SIGSTOP has taken hold: the program runs no more.
    bool waitUntilStopped() {
        int status = 0;
        return pid_ != 0 && waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }

    // Sends SIGTERM and waits up to ten seconds; the exit status, or -1 when it did not end.
    int terminate() {
        if (pid_ == 0) {
            return -1;
        }
        kill(pid_, SIGTERM);
        return waitForExit(1000);
    }

    // Waits for the program to end by itself (steps of 10 ms); the exit status, or -1.
    int waitForExit(int steps = 500) {
        if (pid_ == 0) {
            return -1;
        }
        for (int i = 0; i < steps; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
};

}  // namespace e2e
