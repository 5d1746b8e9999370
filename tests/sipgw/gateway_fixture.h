// A tvsipgw process with its settings in a temporary directory, and sipp scenarios run
// against it, all on 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temporary_directory.h"

namespace sipgw_test {

inline constexpr const char* kAccountUser = "4930123456";
inline constexpr const char* kPassword = "Kennwort-4711";

// A UDP port that was free a moment ago, for sipp.
inline std::uint16_t freeUdpPort() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

class GatewayFixture {
public:
    // Writes tvsipgw.ini (registering at `registrarPort` when it is not 0, else at the
    // domain, where calls go too) and the password file with the given permissions.
    explicit GatewayFixture(std::uint16_t registrarPort, mode_t passwordMode = 0600,
                            const std::string& extraLines = "",
                            const std::string& domain = "127.0.0.1", int channels = 2) {
        std::string ini = "[Account]\nUser=" + std::string(kAccountUser) + "\nDomain=" + domain +
                          "\nPasswordFile=password\nExpires=60\n";
        if (registrarPort != 0) {
            ini += "Registrar=sip:127.0.0.1:" + std::to_string(registrarPort) + "\n";
        }
        ini +=
            "[Network]\nLocalAddress=127.0.0.1\nSipPort=0\nCapiAddress=127.0.0.1\n"
            "CapiPort=0\nRtpPort=" +
            std::to_string(rtpPort) +
            "\n[Lines]\nNumbers=4711\nChannels=" + std::to_string(channels) + "\n" + extraLines;
        directory.write("tvsipgw.ini", ini);
        directory.write("password", std::string(kPassword) + "\n");
        ::chmod(directory.file("password").c_str(), passwordMode);
    }

    // Starts tvsipgw.
    void launch() {
        process = std::make_unique<testing_support::ChildProcess>(
            TVSIPGW_PATH, std::vector<std::string>{"--config", directory.file("tvsipgw.ini")},
            std::vector<std::string>{}, directory.file("tvsipgw.out"));
    }

    // Starts tvsipgw; false when it does not name its ports within five seconds.
    bool start() {
        launch();
        const std::regex ports("CAPI-Port ([0-9]+), SIP-Port ([0-9]+)");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch match;
            const std::string out = output();
            if (std::regex_search(out, match, ports)) {
                capiPort = static_cast<std::uint16_t>(std::stoi(match[1]));
                sipPort = static_cast<std::uint16_t>(std::stoi(match[2]));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // What the gateway wrote to standard output and error so far.
    std::string output() const { return directory.read("tvsipgw.out"); }

    // Runs a sipp scenario (a file of tests/sipgw/scenarios, or an absolute path) to its end; its
    // exit status (0: every call of the scenario succeeded), -1 when it did not end within the
    // time-out. Two sipp running at once keep their logs apart by `logName`.
    int runSipp(const std::string& scenario, std::uint16_t port,
                const std::vector<std::string>& extraArguments,
                std::chrono::seconds timeout = std::chrono::seconds(20),
                const std::string& logName = "sipp") {
        const std::string path =
            scenario.starts_with('/') ? scenario : std::string(SIPGW_SCENARIOS) + "/" + scenario;
        std::vector<std::string> arguments{"-sf",
                                           path,
                                           "-i",
                                           "127.0.0.1",
                                           "-p",
                                           std::to_string(port),
                                           "-m",
                                           "1",
                                           "-nostdin",
                                           "-timeout",
                                           std::to_string(timeout.count()) + "s",
                                           "-timeout_error",
                                           "-trace_err",
                                           "-error_file",
                                           directory.file(logName + "_errors.log"),
                                           "-trace_msg",
                                           "-message_file",
                                           directory.file(logName + "_messages.log")};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        testing_support::ChildProcess sipp(SIPP_PATH, arguments, {},
                                           directory.file(logName + ".out"));
        return sipp.waitForExit(timeout + std::chrono::seconds(5));
    }

    // Every SIP message sipp sent and received.
    std::string sippMessages(const std::string& logName = "sipp") const {
        return directory.read(logName + "_messages.log");
    }

    std::string sippErrors(const std::string& logName = "sipp") const {
        return directory.read(logName + "_errors.log") + directory.read(logName + ".out");
    }

    testing_support::TemporaryDirectory directory;
    std::unique_ptr<testing_support::ChildProcess> process;
    std::uint16_t capiPort = 0;
    std::uint16_t sipPort = 0;
    // The first of the gateway's RTP ports (four a channel), an even port that was free a
    // moment ago: gateways of tests running at once keep their media ports apart.
    const std::uint16_t rtpPort = static_cast<std::uint16_t>(freeUdpPort() & ~1U);
};

}  // namespace sipgw_test
