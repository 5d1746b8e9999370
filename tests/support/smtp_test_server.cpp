// aiosmtpd as a child process, and the mail parser through popen.
#include "smtp_test_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace testing_support {
namespace {

// The system's Python, which has the Debian packages (aiosmtpd), whatever else is first on
// the PATH.
constexpr const char* kPython = "/usr/bin/python3";

constexpr const char* kParser = R"(
import email.header, mailbox, sys
mails = list(mailbox.Maildir(sys.argv[1], factory=None, create=False))
print(len(mails))
for mail in mails[:1]:
    print(str(email.header.make_header(email.header.decode_header(mail['Subject']))))
    print(mail['To'])
    for part in mail.walk():
        if part.get_filename():
            open(sys.argv[2], 'wb').write(part.get_payload(decode=True))
            print(part.get_filename(), part.get_content_type())
)";

// An aiosmtpd handler that refuses every recipient with the reply in refusal.txt beside it.
constexpr const char* kRefusingHandler = R"(
import os
class Refusing:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        with open(os.path.join(os.path.dirname(__file__), 'refusal.txt')) as reply:
            return reply.read()
)";

std::uint16_t freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    return ntohs(address.sin_port);
}

bool accepts(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socket);
    return connected;
}

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return output;
}

}  // namespace

SmtpTestServer::SmtpTestServer(std::string directory)
    : directory_(std::move(directory)), port_(freePort()) {
    std::ofstream(directory_ + "parse.py") << kParser;
}

SmtpTestServer::~SmtpTestServer() {
    stop();
}

bool SmtpTestServer::start(const std::string& refusal) {
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    const std::string maildir = directory_ + "maildir";
    if (!refusal.empty()) {
        std::ofstream(directory_ + "refusing_handler.py") << kRefusingHandler;
        std::ofstream(directory_ + "refusal.txt") << refusal;
    }
    server_ = fork();
    if (server_ == 0) {
        if (refusal.empty()) {
            execl(kPython, "python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
                  "aiosmtpd.handlers.Mailbox", maildir.c_str(), static_cast<char*>(nullptr));
        } else {
            setenv("PYTHONPATH", directory_.c_str(), 1);
            execl(kPython, "python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
                  "refusing_handler.Refusing", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    for (int tries = 0; tries < 500 && !accepts(port_); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return accepts(port_);
}

void SmtpTestServer::stop() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
        server_ = 0;
    }
}

std::string SmtpTestServer::parsed(const std::string& attachmentPath) const {
    return run(std::string(kPython) + " " + directory_ + "parse.py " + directory_ + "maildir " +
               attachmentPath);
}

}  // namespace testing_support
