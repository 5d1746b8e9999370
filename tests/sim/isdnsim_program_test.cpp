// The isdnsim program: started as a process, driven with "isdnsim ctl" and "isdnsim run",
// and reached by libcapi20.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "call_fixture.h"
#include "sim/control_client.h"

namespace sim_test {
namespace {

struct ProgramResult {
    int exitCode = -1;
    std::string output;
};

// Runs isdnsim with the arguments to its end and collects its standard output.
ProgramResult runProgram(const std::vector<std::string>& args) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        std::vector<char*> argv{const_cast<char*>(ISDNSIM_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(ISDNSIM_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ProgramResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class IsdnsimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::execl(ISDNSIM_PATH, ISDNSIM_PATH, "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The first line names the port: "isdnsim auf 127.0.0.1:PORT (...)".
        std::string line;
        char c;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(pipeEnds[0]);
        const auto colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        port_ = std::stoi(line.substr(colon + 1));
    }

    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGTERM);
            int status = 0;
            ::waitpid(child_, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }

    std::string port() const { return std::to_string(port_); }

    pid_t child_ = -1;
    int port_ = 0;
    testing_support::TemporaryDirectory directory_;
};

TEST_F(IsdnsimProgramTest, CtlPlacesCallsAndReportsStatus) {
    ProgramResult policy = runProgram({"ctl", "--port", port(), "answer-policy", "030999", "busy"});
    EXPECT_EQ(policy.exitCode, 0);
    EXPECT_EQ(policy.output, "OK busy 34BB\n");

    ProgramResult call = runProgram({"ctl", "--port", port(), "call", "0301234567", "4711"});
    EXPECT_EQ(call.exitCode, 0);
    EXPECT_EQ(call.output, "1\n");

    ProgramResult status = runProgram({"ctl", "--port", port(), "status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.output.find("1 in 301234567 -> 4711 state cleared"), std::string::npos)
        << status.output;

    ProgramResult wrong = runProgram({"ctl", "--port", port(), "dtmf", "7", "12"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.output, "Fehler: Anruf 7 gibt es nicht\n");
}

TEST_F(IsdnsimProgramTest, CtlKeepsEveryArgumentAWordEvenAnEmptyOne) {
    ProgramResult anonymous = runProgram({"ctl", "--port", port(), "call", "", "4711"});
    EXPECT_EQ(anonymous.exitCode, 0) << anonymous.output;
    EXPECT_EQ(anonymous.output, "1\n");
    ProgramResult status = runProgram({"ctl", "--port", port(), "status"});
    EXPECT_NE(status.output.find("1 in - -> 4711 state cleared"), std::string::npos)
        << status.output;

    ProgramResult blanks =
        runProgram({"ctl", "--port", port(), "play", "1", "/nonexistent/a \"b\""});
    EXPECT_EQ(blanks.output, "Fehler: Datei \"/nonexistent/a \"b\"\" kann nicht gelesen werden\n");
}

TEST_F(IsdnsimProgramTest, RunExecutesAScenarioWithWaitsAndTheLastCallNumber) {
    std::ofstream(directory_.file("demo.txt")) << "# demo\n"
                                                  "call 0301234567 4711\n"
                                                  "wait 0.05\n"
                                                  "wait-for $call cleared 5\n"
                                                  "hangup $call\n";
    ProgramResult run = runProgram({"run", "--port", port(), directory_.file("demo.txt")});
    EXPECT_EQ(run.exitCode, 1);  // the call was never offered, so it cannot be hung up
    EXPECT_NE(run.output.find("> call 0301234567 4711\n1\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fehler: Anruf 1 ist schon beendet"), std::string::npos)
        << run.output;
}

TEST_F(IsdnsimProgramTest, LibcapiReachesTheProgram) {
    std::ofstream(directory_.file(".capi20rc")) << "REMOTE rcapi 127.0.0.1 " << port_ << "\n";
    ::setenv("HOME", directory_.path().c_str(), 1);
    CapiClient client;
    ASSERT_EQ(client.registerApplication(), 0u);
    _cmsg listen = client.message(CAPI_LISTEN, kRequest, 0, kController);
    listen.CIPmask = 0x1FFF03FF;
    ASSERT_EQ(client.put(listen), 0u);
    ASSERT_NE(client.expect(CAPI_LISTEN, kConfirmation), nullptr);
    std::string answer;
    ASSERT_TRUE(sim::sendControlCommand(static_cast<std::uint16_t>(port_), "call 0301234567 4711 1",
                                        answer));
    EXPECT_EQ(answer, "1\n");
    auto offer = client.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Received::content(offer->cmsg.CalledPartyNumber), std::string("\x80"
                                                                            "4711"));
}

}  // namespace
}  // namespace sim_test
